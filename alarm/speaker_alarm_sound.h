// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "alarm/alarm_sound.h"
#include "alarm/beeper.h"
#include "alarm/message_box.h"
#include "alarm/mixer.h"

namespace cellwarden::alarm {

// Told why a beep made no sound, once for each beep that made none.
using UnheardBeepListener = std::function<void(const std::string& reason)>;

// The alarm's sounds on a mixer and a beeper; the mute routines' boxes go to `boxes`. A beep that
// makes no sound goes on as before (the message and hibernation follow) and is told to
// `unheard`. A loud beep whose volume cannot be had makes no beep of its own: the plain beep
// the monitor falls back to is the one told, so that an alarm without any sound is told once.
class SpeakerAlarmSound final : public AlarmSound {
 public:
  SpeakerAlarmSound(std::unique_ptr<Mixer> mixer, std::unique_ptr<Beeper> beeper,
                    std::shared_ptr<MessageBoxService> boxes, UnheardBeepListener unheard = {});

  // On the platform's own mixer and beeper.
  static std::shared_ptr<AlarmSound> CreateForPlatform(std::shared_ptr<MessageBoxService> boxes,
                                                       UnheardBeepListener unheard = {});

  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override;
  void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) override;

 private:
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<Beeper> beeper_;
  void TellIfUnheard() const;

  std::shared_ptr<MessageBoxService> boxes_;
  UnheardBeepListener unheard_;
};

}  // namespace cellwarden::alarm
