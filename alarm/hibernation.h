// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "alarm/power_management.h"

namespace cellwarden::alarm {

// One monitor's way to the suspend entry point: looked up when first needed, kept once found.
class Hibernation {
 public:
  explicit Hibernation(PowerManagement& power);

  // True only when the system was asked and accepted.
  bool RequestHibernate(bool hibernate, bool force, bool wake_events_disabled);

  // Why the last request was not accepted; empty after one that was, or when the system gave
  // no reason.
  const std::string& LastFailure() const { return failure_; }

 private:
  PowerManagement& power_;
  PowerManagement::SuspendEntry entry_;
  std::string failure_;
};

}  // namespace cellwarden::alarm
