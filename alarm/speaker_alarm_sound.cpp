// SPDX-License-Identifier: MIT
#include "alarm/speaker_alarm_sound.h"

#include "alarm/speaker_volume.h"

namespace cellwarden::alarm {

SpeakerAlarmSound::SpeakerAlarmSound(std::unique_ptr<Mixer> mixer, std::unique_ptr<Beeper> beeper,
                                     std::shared_ptr<MessageBoxService> boxes,
                                     UnheardBeepListener unheard)
    : mixer_(std::move(mixer)),
      beeper_(std::move(beeper)),
      boxes_(std::move(boxes)),
      unheard_(std::move(unheard)) {}

std::shared_ptr<AlarmSound> SpeakerAlarmSound::CreateForPlatform(
    std::shared_ptr<MessageBoxService> boxes, UnheardBeepListener unheard) {
  return std::make_shared<SpeakerAlarmSound>(Mixer::Create(), Beeper::Create(), std::move(boxes),
                                             std::move(unheard));
}

void SpeakerAlarmSound::Beep(uint32_t frequency_hz, uint32_t duration_ms) {
  beeper_->Beep(frequency_hz, duration_ms);
  TellIfUnheard();
}

void SpeakerAlarmSound::LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) {
  // A volume error passes by the telling: the plain beep the monitor falls back to is told.
  alarm::LoudBeep(*mixer_, *beeper_, *boxes_, frequency_hz, duration_ms, volume);
  TellIfUnheard();
}

void SpeakerAlarmSound::TellIfUnheard() const {
  if (!unheard_) return;
  if (const std::string reason = beeper_->LastFailure(); !reason.empty()) unheard_(reason);
}

}  // namespace cellwarden::alarm
