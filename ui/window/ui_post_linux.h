// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <mutex>

#include "monitor/ui_thread.h"

namespace cellwarden::ui {

// Queues routines to the Qt event loop from any thread, until the loop has ended: monitors are
// abandoned with the window and must not reach an application object that is gone.
class QtUiPost {
 public:
  // False when the loop has ended and the routine will never run.
  bool Post(std::function<void()> routine);
  // On the UI thread, once the event loop has returned.
  void Close();

  // Makes `ui` serve its hand-overs from the event loop whenever one arrives.
  void ServeHandOversOf(UiThread& ui);

 private:
  std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace cellwarden::ui
