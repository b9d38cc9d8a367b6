// SPDX-License-Identifier: MIT
#include "alarm/speaker_alarm_sound.h"

#include "alarm/speaker_volume.h"

namespace cellwarden::alarm {

SpeakerAlarmSound::SpeakerAlarmSound(std::unique_ptr<Mixer> mixer, std::unique_ptr<Beeper> beeper,
                                     std::shared_ptr<MessageBoxService> boxes)
    : mixer_(std::move(mixer)), beeper_(std::move(beeper)), boxes_(std::move(boxes)) {}

std::shared_ptr<AlarmSound> SpeakerAlarmSound::CreateForPlatform(
    std::shared_ptr<MessageBoxService> boxes) {
  return std::make_shared<SpeakerAlarmSound>(Mixer::Create(), Beeper::Create(), std::move(boxes));
}

void SpeakerAlarmSound::Beep(uint32_t frequency_hz, uint32_t duration_ms) {
  beeper_->Beep(frequency_hz, duration_ms);
}

void SpeakerAlarmSound::LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) {
  alarm::LoudBeep(*mixer_, *beeper_, *boxes_, frequency_hz, duration_ms, volume);
}

}  // namespace cellwarden::alarm
