// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cellwarden::alarm {

// The system's beep: a tone of the frequency for the duration; returns when it has sounded.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep(uint32_t frequency_hz, uint32_t duration_ms) = 0;
  // Why the last Beep made no sound, in the program's words; empty when it sounded, or where
  // the system does not tell.
  virtual std::string LastFailure() const { return {}; }

  // The backend of the platform this program is built for.
  static std::unique_ptr<Beeper> Create();
};

}  // namespace cellwarden::alarm
