// SPDX-License-Identifier: MIT
#include <windows.h>

#include "alarm/beeper.h"

namespace cellwarden::alarm {
namespace {

class KernelBeeper final : public Beeper {
 public:
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override {
    ::Beep(frequency_hz, duration_ms);
  }
};

}  // namespace

std::unique_ptr<Beeper> Beeper::Create() { return std::make_unique<KernelBeeper>(); }

}  // namespace cellwarden::alarm
