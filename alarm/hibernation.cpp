#include "alarm/hibernation.h"

namespace cellwarden::alarm {

Hibernation::Hibernation(PowerManagement& power) : power_(power) {}

bool Hibernation::RequestHibernate(bool hibernate, bool force, bool wake_events_disabled) {
  // A failed look-up is not remembered: the next request looks again.
  if (!entry_) entry_ = power_.LookUpSetSuspendState();
  if (!entry_) return false;
  return entry_(hibernate, force, wake_events_disabled);
}

}  // namespace cellwarden::alarm
