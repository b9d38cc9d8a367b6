// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "monitor/base/unique_handle_windows.h"
#include "monitor/ui_thread.h"
#include "ui/window/window_owner_windows.h"

namespace cellwarden::ui {

// The window's thread on Windows. Hand-overs arrive as a posted message to a message-only
// window, so the message loop serves them; while the thread waits in a timed pause it keeps
// answering messages that other threads and processes send to its windows (the shell's tray
// notifications, for one), which would otherwise hang the sender.
class Win32UiThread final : public UiThread {
 public:
  Win32UiThread();
  ~Win32UiThread() override;

  // True while the message loop itself serves hand-overs: what they change is painted when the
  // loop comes to it, once. Otherwise (the UI thread waits in a pause) a change paints at once.
  static bool ServingFromMessageLoop();

  // A thread-pool timer whose lapse posts to the hand-over window: pushing it back wakes nobody.
  std::unique_ptr<Deadline> MakeDeadline(std::function<void()> routine) override;

 protected:
  void PostServing() override;
  void SleepUntilWoken(std::chrono::milliseconds round) override;
  void Wake() override;
  void StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) override;

 private:
  class PoolDeadline;
  friend LRESULT CALLBACK OwnedWindowProcedure<Win32UiThread>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void RunLapsedDeadline(UINT_PTR id);
  void DropDeadline(UINT_PTR id);

  UniqueKernelObject woken_event_;
  UniqueWindow hand_over_window_;
  std::map<UINT_PTR, std::function<void()>> timers_;  // by their id, until each has run
  UINT_PTR next_timer_ = 1;
  // The deadlines' routines by their id, until each deadline goes; a deadline may go on any
  // thread, while its last lapse waits in the queue.
  std::mutex deadlines_mutex_;
  std::map<UINT_PTR, std::function<void()>> deadlines_;
};

}  // namespace cellwarden::ui
