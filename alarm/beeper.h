// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace cellwarden::alarm {

// The system's beep: a tone of the frequency for the duration; returns when it has sounded.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep(uint32_t frequency_hz, uint32_t duration_ms) = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<Beeper> Create();
};

}  // namespace cellwarden::alarm
