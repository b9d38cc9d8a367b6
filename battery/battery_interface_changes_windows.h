// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "monitor/base/unique_handle_windows.h"

namespace cellwarden::battery {

// Tells of battery interfaces that arrive or leave, as the system announces them to a
// message-only window (RegisterDeviceNotification) on a thread of its own. Wine 8.0 announces
// them so too; it has no CM_Register_Notification, which would need no window.
class BatteryInterfaceChanges {
 public:
  BatteryInterfaceChanges();
  // Stops the thread, waiting a bounded time for it; one that does not end in time ends alone,
  // and what it shares with this watch is left to it.
  ~BatteryInterfaceChanges();
  BatteryInterfaceChanges(const BatteryInterfaceChanges&) = delete;
  BatteryInterfaceChanges& operator=(const BatteryInterfaceChanges&) = delete;

  // True while the system's announcements reach this watch.
  bool Watching() const;
  // True once for any number of changes announced since the last call.
  bool TakeChange();

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
  UniqueKernelObject thread_;
};

}  // namespace cellwarden::battery
