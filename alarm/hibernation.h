#pragma once

#include <functional>
#include <memory>

namespace cellwarden::alarm {

// The system's power management, as far as the alarm needs it.
class PowerManagement {
 public:
  // Asks the system to suspend (hibernate = true: to disk); true when the request was accepted.
  using SuspendEntry = std::function<bool(bool hibernate, bool force, bool wake_events_disabled)>;

  virtual ~PowerManagement() = default;

  // Looks the suspend entry point up; empty when the system has none.
  virtual SuspendEntry LookUpSetSuspendState() = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<PowerManagement> Create();
};

// One monitor's way to the suspend entry point: looked up when first needed, kept once found.
class Hibernation {
 public:
  explicit Hibernation(PowerManagement& power);

  // True only when the system was asked and accepted.
  bool RequestHibernate(bool hibernate, bool force, bool wake_events_disabled);

 private:
  PowerManagement& power_;
  PowerManagement::SuspendEntry entry_;
};

}  // namespace cellwarden::alarm
