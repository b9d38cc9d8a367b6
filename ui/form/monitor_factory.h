// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "monitor/monitor_display.h"
#include "monitor/monitor_settings.h"

namespace cellwarden::ui {

// A monitoring run as the window keeps it: only to send it the stop request.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void RequestStop() = 0;
  // False once the run has raised its alarm, ended early or ended: it guards no longer.
  virtual bool Guarding() const = 0;
};

// How the window starts monitors. Runs on the UI thread; throws what the monitor's creation
// throws.
class MonitorFactory {
 public:
  virtual ~MonitorFactory() = default;
  virtual std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                          const MonitorDisplay& display) = 0;
};

}  // namespace cellwarden::ui
