// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "alarm/beeper.h"
#include "alarm/message_box.h"
#include "alarm/mixer.h"

namespace cellwarden::alarm {

// A volume routine that failed; the text names the routine and the mixer's error number.
class VolumeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The result of the mixer call that decided: 0 when the speakers' volume control was found.
MixerResult FindSpeakerVolumeControl(MixerDevice& mixer, uint32_t& control_id);

// The speakers' volume (the low 16 bits of the control's value). Throws VolumeError.
uint16_t GetMasterVolume(MixerDevice& mixer);
// Throws VolumeError.
void SetMasterVolume(MixerDevice& mixer, uint16_t volume);

// Whether the speakers of mixer device 0 are muted; false whenever that cannot be told. A missing
// mute control or a failed read is shown in a box that the routine does not wait for: the loud
// beep, the volume's return and the hibernation behind them must not wait on the user.
bool GetSpeakerMute(Mixer& mixer, MessageBoxService& boxes);
// Never throws; failures are shown as in GetSpeakerMute.
void SetSpeakerMute(Mixer& mixer, MessageBoxService& boxes, bool muted);

// Beeps with the speakers of mixer device 0 unmuted and at `volume`, then puts both back.
// Throws VolumeError; before that, what it changed is put back as far as the mixer lets it.
void LoudBeep(Mixer& mixer, Beeper& beeper, MessageBoxService& boxes, uint32_t frequency_hz,
              uint32_t duration_ms, uint16_t volume);

}  // namespace cellwarden::alarm
