// SPDX-License-Identifier: MIT
#include "alarm/speaker_volume.h"

namespace cellwarden::alarm {
namespace {

constexpr uint32_t kDevice = 0;

[[noreturn]] void Fail(const char* routine, MixerResult result) {
  throw VolumeError(std::string(routine) + " failure, multimedia system error #" +
                    std::to_string(result.Number()));
}

// An open mixer device 0 with its speakers' mute control; empty when there is none. A missing
// device or line passes silently, a missing mute control is shown with `missing_text`.
struct MuteControl {
  std::unique_ptr<MixerDevice> device;
  uint32_t control_id = 0;
  bool found = false;
};

MuteControl FindSpeakerMuteControl(Mixer& mixer, MessageBoxService& boxes,
                                   const char* missing_text) {
  MuteControl mute;
  if (mixer.NumberOfDevices() < 1) return mute;
  if (mixer.Open(kDevice, mute.device) != kMixerOk || !mute.device) return mute;
  uint32_t line_id = 0;
  if (mute.device->GetLineInfo(kComponentTypeSpeakers, line_id) != kMixerOk) return mute;
  if (mute.device->GetLineControl(line_id, kControlTypeMute, mute.control_id) != kMixerOk) {
    boxes.ShowWithoutWaiting(missing_text);
    return mute;
  }
  mute.found = true;
  return mute;
}

}  // namespace

MixerResult FindSpeakerVolumeControl(MixerDevice& mixer, uint32_t& control_id) {
  uint32_t line_id = 0;
  if (const MixerResult r = mixer.GetLineInfo(kComponentTypeSpeakers, line_id); r != kMixerOk) {
    return r;
  }
  return mixer.GetLineControl(line_id, kControlTypeVolume, control_id);
}

uint16_t GetMasterVolume(MixerDevice& mixer) {
  uint32_t control_id = 0;
  uint32_t value = 0;
  MixerResult r = FindSpeakerVolumeControl(mixer, control_id);
  if (r == kMixerOk) r = mixer.GetControlDetails(control_id, value);
  if (r != kMixerOk) Fail("GetMasterVolume", r);
  return static_cast<uint16_t>(value & 0xFFFFu);
}

void SetMasterVolume(MixerDevice& mixer, uint16_t volume) {
  uint32_t control_id = 0;
  MixerResult r = FindSpeakerVolumeControl(mixer, control_id);
  if (r == kMixerOk) r = mixer.SetControlDetails(control_id, volume);
  if (r != kMixerOk) Fail("SetMasterVolume", r);
}

bool GetSpeakerMute(Mixer& mixer, MessageBoxService& boxes) {
  // The texts keep the blanks the users know from the boxes.
  MuteControl mute = FindSpeakerMuteControl(mixer, boxes, "GetLineInfo   Error");
  if (!mute.found) return false;
  uint32_t value = 0;
  if (mute.device->GetControlDetails(mute.control_id, value) != kMixerOk) {
    boxes.ShowWithoutWaiting("SetControlDetails   Error");
    return false;
  }
  return value != 0;
}

void SetSpeakerMute(Mixer& mixer, MessageBoxService& boxes, bool muted) {
  MuteControl mute = FindSpeakerMuteControl(mixer, boxes, "GetLineInfo Error");
  if (!mute.found) return;
  if (mute.device->SetControlDetails(mute.control_id, muted ? 1 : 0) != kMixerOk) {
    boxes.ShowWithoutWaiting("SetControlDetails Error");
  }
}

void LoudBeep(Mixer& mixer, Beeper& beeper, MessageBoxService& boxes, uint32_t frequency_hz,
              uint32_t duration_ms, uint16_t volume) {
  const std::unique_ptr<MixerDevice> unopened = mixer.Device(kDevice);
  MixerDevice& device = *unopened;
  const uint16_t saved = GetMasterVolume(device);
  const bool muted = GetSpeakerMute(mixer, boxes);
  if (muted) SetSpeakerMute(mixer, boxes, false);
  try {
    SetMasterVolume(device, volume);
    beeper.Beep(frequency_hz, duration_ms);
    SetMasterVolume(device, saved);
  } catch (const VolumeError&) {
    // Speakers left unmuted would sound every later noise at whatever the volume now is.
    if (muted) SetSpeakerMute(mixer, boxes, true);
    throw;
  }
  if (muted) SetSpeakerMute(mixer, boxes, true);
}

}  // namespace cellwarden::alarm
