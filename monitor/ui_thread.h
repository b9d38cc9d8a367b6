// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace cellwarden {

// A single-shot timer of the UI thread that any thread may set again: only its lapse wakes the
// UI thread, however often it is pushed back. Made by UiThread::MakeDeadline; the UI thread
// outlives it.
class Deadline {
 public:
  Deadline() = default;
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  // Any thread, also from within the routine: no lapse runs the routine once this has begun, but
  // a routine under way on the UI thread runs to its end.
  virtual ~Deadline() = default;

  // Any thread: the routine runs `delay` from now, instead of when it was due before.
  virtual void SetAfter(std::chrono::milliseconds delay) = 0;
};

// The thread that owns the window. Other threads hand routines over to it and wait until it has
// run them. Each platform's UI thread has the same three steps: PostServing asks the event loop
// to run ServeHandOvers, ServeHandOvers runs what has arrived, and Shutdown drops the rest.
class UiThread {
 public:
  // Made on the UI thread, which it stands for from then on.
  UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;
  virtual ~UiThread() = default;

  bool IsCurrent() const;

  // Runs `routine` on the UI thread and returns when it has run, passing on what it throws.
  // On the UI thread itself it runs at once. After Shutdown nothing runs and it returns at once.
  void HandOver(const std::function<void()>& routine);

 private:
  // Lives on the handing thread's stack, or in its HandOverInFlight, while it waits; the queue
  // links these records, so a hand-over never calls the allocator, however long the program runs.
  struct Pending {
    const std::function<void()>* routine;
    bool done = false;
    std::exception_ptr failure;
    Pending* next = nullptr;
  };

 public:
  // A hand-over whose handing thread does something else while it runs (its pause, when that is
  // all that follows) and learns that it ran afterwards, so that nothing wakes it in between.
  class HandOverInFlight {
   public:
    HandOverInFlight() = default;
    HandOverInFlight(const HandOverInFlight&) = delete;
    HandOverInFlight& operator=(const HandOverInFlight&) = delete;

   private:
    friend class UiThread;
    std::function<void()> routine_;
    Pending pending_{nullptr, false, nullptr, nullptr};
    bool started_ = false;
  };

  // Starts `routine` as HandOver does, without waiting for it. Each started one must be finished
  // before `flight` starts another; `routine` must stay valid until then.
  void StartHandOver(HandOverInFlight& flight, std::function<void()> routine);
  // Returns when the hand-over started in `flight` has run (at once when it has), passing on what
  // it threw; at once when none was started or the UI thread has shut down.
  void FinishHandOver(HandOverInFlight& flight);

  // UI thread: runs every hand-over that has arrived. True when one ran.
  bool ServeHandOvers();

  // UI thread: waits until `done` holds, carrying out hand-overs as they arrive and serving
  // nothing else; looks at `done` again at least every `round` and after each WakeWaiter.
  void WaitServingHandOvers(const std::function<bool()>& done, std::chrono::milliseconds round);

  // UI thread: the same until the steady clock reaches `end`; no round outlasts it.
  void WaitServingHandOversUntil(std::chrono::steady_clock::time_point end,
                                 std::chrono::milliseconds round);

  // Any thread: makes a WaitServingHandOvers look at its condition again.
  void WakeWaiter();

  // UI thread: runs `routine` on the UI thread once, `delay` from now, from the event loop; not
  // once shut down. Without a toolkit it never runs.
  void CallAfter(std::chrono::milliseconds delay, std::function<void()> routine);

  // UI thread: a deadline, not set yet, whose `routine` runs on the UI thread from the event loop
  // at each lapse; not once shut down. This one is built on CallAfter, so the UI thread wakes
  // when it was due before it was pushed back, and sets out again for the rest; setting it off the
  // UI thread once it has lapsed waits for the UI thread, as a hand-over does.
  virtual std::unique_ptr<Deadline> MakeDeadline(std::function<void()> routine);

  // UI thread, at the end of the run: drops what waits and refuses what comes, so a monitor
  // abandoned with the window never touches a destroyed control.
  virtual void Shutdown();

 protected:
  // Asks the toolkit's event loop to call ServeHandOvers soon. Called by a handing thread each
  // time a hand-over arrives, never after Shutdown; it must not block. Without a toolkit nothing
  // is posted: the owner serves hand-overs in its waits.
  virtual void PostServing() {}

  // The event loop's single-shot timer behind CallAfter; without a toolkit nothing is started.
  virtual void StartTimer(std::chrono::milliseconds /*delay*/, std::function<void()> /*routine*/) {}

  bool ShutDown();

  // How the UI thread sleeps between rounds of a wait. A platform whose UI thread must keep
  // serving its own sent messages overrides it; it must return when `Wake` is called.
  virtual void SleepUntilWoken(std::chrono::milliseconds round);
  virtual void Wake();

 private:
  // Queues `pending` and asks the UI thread to serve it; false once shut down.
  bool Arrive(Pending& pending);
  // Waits for `pending` to be done and passes on its failure; a shut-down UI thread drops it.
  void AwaitDone(Pending& pending);
  bool HasWork();
  bool QueueEmpty() const { return first_ == nullptr; }
  void Enqueue(Pending& pending);
  Pending* Dequeue();
  void Unlink(const Pending& pending);

  const std::thread::id ui_thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;   // the UI thread waits on it
  std::condition_variable finished_;  // the handing threads wait on it
  Pending* first_ = nullptr;          // the queue of hand-overs, oldest first
  Pending* last_ = nullptr;
  bool woken_ = false;
  bool shut_down_ = false;
};

}  // namespace cellwarden
