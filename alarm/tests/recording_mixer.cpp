// SPDX-License-Identifier: MIT
#include "alarm/tests/recording_mixer.h"

#include <cstdio>

namespace cellwarden::alarm::testing {
namespace {

constexpr uint32_t kSpeakersLineId = 7;
constexpr uint32_t kVolumeId = 70;
constexpr uint32_t kMuteId = 71;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

}  // namespace

class RecordingMixer::RecordedDevice final : public MixerDevice {
 public:
  RecordedDevice(RecordingMixer& mixer, const char* target, bool device_exists)
      : mixer_(mixer), target_(target), device_exists_(device_exists) {}
  ~RecordedDevice() override {
    if (target_ == std::string("handle")) mixer_.log_->Add("Close");
  }

  MixerResult GetLineInfo(uint32_t component_type, uint32_t& line_id) override {
    Record("LineInfo " + target_ + " " + std::to_string(component_type));
    if (!device_exists_) return kMixerBadDeviceId;
    if (Fails("GetLineInfo")) return kMixerError;
    if (!speakers().speakers_line || component_type != kComponentTypeSpeakers) {
      return kMixerInvalidLine;
    }
    line_id = kSpeakersLineId;
    return kMixerOk;
  }

  MixerResult GetLineControl(uint32_t line_id, uint32_t control_type,
                             uint32_t& control_id) override {
    Record("LineControl " + target_ + " " + Hex(control_type));
    if (line_id != kSpeakersLineId) return kMixerInvalidLine;
    if (control_type == kControlTypeVolume && speakers().volume_control) {
      control_id = kVolumeId;
      return kMixerOk;
    }
    if (control_type == kControlTypeMute && speakers().mute_control) {
      control_id = kMuteId;
      return kMixerOk;
    }
    return kMixerInvalidControl;
  }

  MixerResult GetControlDetails(uint32_t control_id, uint32_t& value) override {
    const std::string name = control_id == kVolumeId ? "GetVolume" : "GetMute";
    Record(name + " " + target_);
    if (Fails(name)) return kMixerError;
    value = control_id == kVolumeId ? speakers().volume : speakers().mute;
    return kMixerOk;
  }

  MixerResult SetControlDetails(uint32_t control_id, uint32_t value) override {
    const std::string name = control_id == kVolumeId ? "SetVolume" : "SetMute";
    Record(name + " " + target_ + " " + std::to_string(value));
    if (Fails(name) || Fails(name + " " + std::to_string(value))) return kMixerError;
    (control_id == kVolumeId ? speakers().volume : speakers().mute) = value;
    return kMixerOk;
  }

 private:
  FakeSpeakers& speakers() { return mixer_.speakers_; }
  bool Fails(const std::string& name) { return speakers().failing.count(name) > 0; }
  void Record(std::string call) { mixer_.log_->Add(std::move(call)); }

  RecordingMixer& mixer_;
  std::string target_;
  bool device_exists_;
};

RecordingMixer::RecordingMixer(std::shared_ptr<cellwarden::testing::CallLog> log,
                               FakeSpeakers& speakers)
    : log_(std::move(log)), speakers_(speakers) {}

uint32_t RecordingMixer::NumberOfDevices() {
  log_->Add("NumDevs");
  return speakers_.devices;
}

MixerResult RecordingMixer::Open(uint32_t device, std::unique_ptr<MixerDevice>& opened) {
  log_->Add("Open " + std::to_string(device));
  if (device >= speakers_.devices) return kMixerBadDeviceId;
  if (speakers_.failing.count("Open") > 0) return kMixerError;
  opened = std::make_unique<RecordedDevice>(*this, "handle", true);
  return kMixerOk;
}

std::unique_ptr<MixerDevice> RecordingMixer::Device(uint32_t device) {
  return std::make_unique<RecordedDevice>(*this, "device", device < speakers_.devices);
}

void RecordingBeeper::Beep(uint32_t frequency_hz, uint32_t duration_ms) {
  log_->Add("Beep " + std::to_string(frequency_hz) + " " + std::to_string(duration_ms));
}

}  // namespace cellwarden::alarm::testing
