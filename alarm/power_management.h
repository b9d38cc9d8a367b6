// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cellwarden::alarm {

// The system's power management, as far as the alarm needs it. Whatever fails leaves its reason
// in `failure`, in the system's words where it gave any, for the user to be told.
class PowerManagement {
 public:
  // Asks the system to suspend (hibernate = true: to disk); true when the request was accepted.
  using SuspendEntry = std::function<bool(bool hibernate, bool force, bool wake_events_disabled,
                                          std::string& failure)>;

  virtual ~PowerManagement() = default;

  // Looks the suspend entry point up; empty when the system has none.
  virtual SuspendEntry LookUpSetSuspendState(std::string& failure) = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<PowerManagement> Create();
};

}  // namespace cellwarden::alarm
