#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "monitor/ui_thread.h"

namespace cellwarden {

// A thread that sleeps for its duration and ends; it starts as soon as it is made. (POSIX has a
// function of the same name, hence the namespace.)
class pause {
 public:
  // `on_end` runs on the pause thread after the sleep.
  pause(int32_t milliseconds, std::function<void()> on_end = {});
  pause(const pause&) = delete;
  pause& operator=(const pause&) = delete;
  ~pause();

  bool Ended() const { return ended_.load(std::memory_order_acquire); }

 private:
  const int32_t milliseconds_;
  std::function<void()> on_end_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

// Waits `milliseconds` on a pause thread. On the UI thread the wait goes on carrying out the
// hand-overs of monitors, and nothing else.
void TimedPause(int32_t milliseconds, UiThread& ui);

// Every wait of the monitor and the window goes through one of these, so tests can let time
// pass without waiting for it.
class Pauser {
 public:
  virtual ~Pauser() = default;
  virtual void TimedPause(int32_t milliseconds) = 0;
};

// The real waits, on pause threads.
class ThreadPauser final : public Pauser {
 public:
  explicit ThreadPauser(UiThread& ui) : ui_(ui) {}
  void TimedPause(int32_t milliseconds) override;

 private:
  UiThread& ui_;
};

}  // namespace cellwarden
