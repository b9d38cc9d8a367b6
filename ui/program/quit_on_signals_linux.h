// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>
#include <memory>

#include "monitor/base/unique_fd_linux.h"

namespace cellwarden::ui {

// Ends the event loop on SIGTERM, SIGINT and SIGHUP as closing the window does, so that a logout
// or a kill also gets what the program does on its way out: the tray icon removed, a loud beep's
// volume put back. Only one may exist; it needs the application object.
class QuitOnSignals {
 public:
  QuitOnSignals();
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace cellwarden::ui
