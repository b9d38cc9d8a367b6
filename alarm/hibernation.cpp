// SPDX-License-Identifier: MIT
#include "alarm/hibernation.h"

namespace cellwarden::alarm {

Hibernation::Hibernation(PowerManagement& power) : power_(power) {}

bool Hibernation::RequestHibernate(bool hibernate, bool force, bool wake_events_disabled) {
  failure_.clear();
  // A failed look-up is not remembered: the next request looks again.
  if (!entry_) entry_ = power_.LookUpSetSuspendState(failure_);
  if (!entry_) return false;
  return entry_(hibernate, force, wake_events_disabled, failure_);
}

}  // namespace cellwarden::alarm
