// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "alarm/alarm_sound.h"
#include "alarm/beeper.h"
#include "alarm/message_box.h"
#include "alarm/mixer.h"

namespace cellwarden::alarm {

// The alarm's sounds on a mixer and a beeper; the mute routines' boxes go to `boxes`.
class SpeakerAlarmSound final : public AlarmSound {
 public:
  SpeakerAlarmSound(std::unique_ptr<Mixer> mixer, std::unique_ptr<Beeper> beeper,
                    std::shared_ptr<MessageBoxService> boxes);

  // On the platform's own mixer and beeper.
  static std::shared_ptr<AlarmSound> CreateForPlatform(std::shared_ptr<MessageBoxService> boxes);

  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override;
  void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) override;

 private:
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<Beeper> beeper_;
  std::shared_ptr<MessageBoxService> boxes_;
};

}  // namespace cellwarden::alarm
