// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace cellwarden::alarm {

// The alarm's sounds, played on the monitor thread.
class AlarmSound {
 public:
  virtual ~AlarmSound() = default;

  // The system's plain beep.
  virtual void Beep(uint32_t frequency_hz, uint32_t duration_ms) = 0;
  // A beep at the given speaker volume (0..65535), unmuting the speakers for it and putting
  // volume and mute back afterwards. Throws std::runtime_error when a volume routine fails,
  // once it has put back what it changed as far as the mixer lets it.
  virtual void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) = 0;
};

}  // namespace cellwarden::alarm
