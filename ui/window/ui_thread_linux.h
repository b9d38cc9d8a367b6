// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "monitor/ui_thread.h"

namespace cellwarden::ui {

// The window's thread on Linux: hand-overs are served from the Qt event loop, to which any thread
// may also post a routine that nobody waits for. Nothing is posted once it has shut down:
// monitors are abandoned with the window and must not reach an application object that is gone.
class QtUiThread final : public UiThread {
 public:
  // Queues `routine` to the event loop without waiting for it. False once shut down: the routine
  // will never run.
  bool Post(std::function<void()> routine);
  // Once the event loop has returned.
  void Shutdown() override;

  // On the UI thread: true while the event loop itself serves hand-overs, so that what they
  // change is painted when it goes back to the loop. False in a wait, which serves hand-overs
  // without the loop, and outside hand-overs.
  static bool ServingFromEventLoop();

  // A timerfd that the event loop watches: pushing it back is one system call on the setting
  // thread, and only its lapse wakes the UI thread.
  std::unique_ptr<Deadline> MakeDeadline(std::function<void()> routine) override;

 protected:
  void PostServing() override;
  void StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) override;

 private:
  std::mutex mutex_;
  bool closed_ = false;
  // Read by the deadlines' watchers, which may outlive this object.
  const std::shared_ptr<std::atomic<bool>> deadlines_closed_ =
      std::make_shared<std::atomic<bool>>();
};

}  // namespace cellwarden::ui
