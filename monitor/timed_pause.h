// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

#include "monitor/ui_thread.h"

namespace cellwarden {

// One timed pause; it starts as soon as it is made. No thread sleeps for it: a thread that waits
// for its end sleeps until then itself, which spares a thread's start, wakeup and end in every
// cycle of the monitor. (POSIX has a function of the same name, hence the namespace.)
class pause {
 public:
  using Clock = std::chrono::steady_clock;

  // A duration of zero or less is over at once.
  explicit pause(int32_t milliseconds);

  Clock::time_point End() const { return end_; }
  bool Ended() const { return Clock::now() >= end_; }

 private:
  const Clock::time_point end_;
};

// Waits `milliseconds`. On the UI thread the wait goes on carrying out the hand-overs of
// monitors, and nothing else.
void TimedPause(int32_t milliseconds, UiThread& ui);

// Every wait of the monitor and the window goes through one of these, so tests can let time
// pass without waiting for it.
class Pauser {
 public:
  virtual ~Pauser() = default;
  virtual void TimedPause(int32_t milliseconds) = 0;
};

// The real waits, on the steady clock.
class ThreadPauser final : public Pauser {
 public:
  explicit ThreadPauser(UiThread& ui) : ui_(ui) {}
  void TimedPause(int32_t milliseconds) override;

 private:
  UiThread& ui_;
};

}  // namespace cellwarden
