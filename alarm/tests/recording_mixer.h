// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <set>
#include <string>

#include "alarm/beeper.h"
#include "alarm/message_box.h"
#include "alarm/mixer.h"
#include "testing/fakes.h"

namespace cellwarden::alarm::testing {

// The speakers as a mixer shows them. A call named in `failing` answers with kMixerError:
// "Open", "GetLineInfo", "GetVolume", "GetMute", "SetVolume", "SetMute", or a write of one value
// only, such as "SetVolume 30000".
struct FakeSpeakers {
  uint32_t devices = 1;
  bool speakers_line = true;
  bool volume_control = true;
  bool mute_control = true;
  uint32_t volume = 30000;
  uint32_t mute = 0;
  std::set<std::string> failing;
};

// A mixer that records every call into the shared call log, in the mixer's own words:
// "NumDevs", "Open 0", "LineInfo handle 4", "LineControl device 0x50030001", "GetVolume device",
// "SetMute handle 1", "Close".
class RecordingMixer final : public Mixer {
 public:
  RecordingMixer(std::shared_ptr<cellwarden::testing::CallLog> log, FakeSpeakers& speakers);

  uint32_t NumberOfDevices() override;
  MixerResult Open(uint32_t device, std::unique_ptr<MixerDevice>& opened) override;
  std::unique_ptr<MixerDevice> Device(uint32_t device) override;

 private:
  class RecordedDevice;
  std::shared_ptr<cellwarden::testing::CallLog> log_;
  FakeSpeakers& speakers_;
};

// Records "Beep <frequency> <duration>".
class RecordingBeeper final : public Beeper {
 public:
  explicit RecordingBeeper(std::shared_ptr<cellwarden::testing::CallLog> log)
      : log_(std::move(log)) {}
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override;

 private:
  std::shared_ptr<cellwarden::testing::CallLog> log_;
};

}  // namespace cellwarden::alarm::testing
