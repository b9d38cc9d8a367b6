// SPDX-License-Identifier: MIT
#include "monitor/ui_thread.h"

#include <algorithm>
#include <utility>

namespace cellwarden {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The event loop's timers may be up to a second off (Qt's very coarse ones are). A look that
// comes within that of the due time runs the routine a little early, which is harmless, rather
// than set out again for a moment that the timer would round to none.
constexpr milliseconds kTimerCoarseness{1000};

// A deadline on the event loop's single-shot timers. While it is set one look is started; a look
// that comes before a due time pushed back since it started sets out again for the rest. Off the
// UI thread, setting one that has lapsed hands its start over to the UI thread and waits for it.
class LookingDeadline final : public Deadline {
 public:
  LookingDeadline(UiThread& ui, std::function<void()> routine)
      : ui_(ui), state_(std::make_shared<State>(std::move(routine))) {}

  ~LookingDeadline() override {
    std::lock_guard lock(state_->mutex);
    state_->dropped = true;
  }

  void SetAfter(milliseconds delay) override {
    {
      std::lock_guard lock(state_->mutex);
      state_->due = steady_clock::now() + delay;
      if (std::exchange(state_->looking, true)) return;  // the look under way finds the new time
    }
    // Only the UI thread starts its timers; this is rare, as the routine mostly sets it again.
    if (ui_.IsCurrent()) {
      StartLook(ui_, state_);
    } else {
      ui_.HandOver([this] { StartLook(ui_, state_); });
    }
  }

 private:
  struct State {
    explicit State(std::function<void()> routine_to_run) : routine(std::move(routine_to_run)) {}
    const std::function<void()> routine;
    std::mutex mutex;
    steady_clock::time_point due;
    bool looking = false;
    bool dropped = false;
  };

  // What is left until the due time, under the state's lock.
  static milliseconds Rest(const State& state) {
    return std::max(milliseconds(0),
                    std::chrono::ceil<milliseconds>(state.due - steady_clock::now()));
  }

  static void StartLook(UiThread& ui, const std::shared_ptr<State>& state) {
    milliseconds rest;
    {
      std::lock_guard lock(state->mutex);
      rest = Rest(*state);
    }
    ui.CallAfter(rest, [&ui, weak = std::weak_ptr<State>(state)] { Look(ui, weak); });
  }

  static void Look(UiThread& ui, const std::weak_ptr<State>& weak) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    bool due;
    {
      std::lock_guard lock(state->mutex);
      if (state->dropped) return;
      due = Rest(*state) < kTimerCoarseness;
      if (due) state->looking = false;
    }
    if (due) {
      state->routine();
    } else {
      StartLook(ui, state);
    }
  }

  UiThread& ui_;
  const std::shared_ptr<State> state_;
};

}  // namespace

UiThread::UiThread() : ui_thread_(std::this_thread::get_id()) {}

bool UiThread::IsCurrent() const { return std::this_thread::get_id() == ui_thread_; }

void UiThread::HandOver(const std::function<void()>& routine) {
  if (IsCurrent()) {
    routine();
    return;
  }
  Pending pending{&routine, false, nullptr, nullptr};
  if (Arrive(pending)) AwaitDone(pending);
}

void UiThread::StartHandOver(HandOverInFlight& flight, std::function<void()> routine) {
  if (IsCurrent()) {
    routine();
    return;
  }
  flight.routine_ = std::move(routine);
  flight.pending_ = Pending{&flight.routine_, false, nullptr, nullptr};
  flight.started_ = Arrive(flight.pending_);
}

void UiThread::FinishHandOver(HandOverInFlight& flight) {
  if (!flight.started_) return;
  flight.started_ = false;
  AwaitDone(flight.pending_);
}

bool UiThread::Arrive(Pending& pending) {
  {
    std::lock_guard lock(mutex_);
    if (shut_down_) return false;
    Enqueue(pending);
    // Under the lock, so that nothing is posted to an event loop once Shutdown has returned.
    PostServing();
  }
  Wake();
  return true;
}

void UiThread::AwaitDone(Pending& pending) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return pending.done || shut_down_; });
  if (!pending.done) {
    Unlink(pending);
    return;
  }
  if (pending.failure) std::rethrow_exception(pending.failure);
}

void UiThread::CallAfter(std::chrono::milliseconds delay, std::function<void()> routine) {
  StartTimer(delay, [this, routine = std::move(routine)] {
    if (!ShutDown()) routine();
  });
}

std::unique_ptr<Deadline> UiThread::MakeDeadline(std::function<void()> routine) {
  return std::make_unique<LookingDeadline>(*this, std::move(routine));
}

bool UiThread::ShutDown() {
  std::lock_guard lock(mutex_);
  return shut_down_;
}

bool UiThread::ServeHandOvers() {
  bool served = false;
  for (;;) {
    Pending* pending;
    {
      std::lock_guard lock(mutex_);
      if (QueueEmpty() || shut_down_) return served;
      pending = Dequeue();
    }
    std::exception_ptr failure;
    try {
      (*pending->routine)();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      // The handing thread may free `pending` as soon as it sees it done.
      std::lock_guard lock(mutex_);
      pending->failure = failure;
      pending->done = true;
    }
    finished_.notify_all();
    served = true;
  }
}

void UiThread::WaitServingHandOvers(const std::function<bool()>& done,
                                    std::chrono::milliseconds round) {
  for (;;) {
    ServeHandOvers();
    if (done()) return;
    if (!HasWork()) SleepUntilWoken(round);
  }
}

void UiThread::WaitServingHandOversUntil(std::chrono::steady_clock::time_point end,
                                         std::chrono::milliseconds round) {
  for (;;) {
    ServeHandOvers();
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    // Rounded up: a round cut short of the end would only go round once more.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    if (!HasWork()) SleepUntilWoken(std::min(round, left));
  }
}

bool UiThread::HasWork() {
  std::lock_guard lock(mutex_);
  const bool work = woken_ || (!QueueEmpty() && !shut_down_);
  woken_ = false;
  return work;
}

void UiThread::Enqueue(Pending& pending) {
  pending.next = nullptr;
  (last_ ? last_->next : first_) = &pending;
  last_ = &pending;
}

UiThread::Pending* UiThread::Dequeue() {
  Pending* pending = first_;
  first_ = pending->next;
  if (first_ == nullptr) last_ = nullptr;
  return pending;
}

void UiThread::Unlink(const Pending& pending) {
  Pending* previous = nullptr;
  for (Pending* p = first_; p != nullptr; previous = p, p = p->next) {
    if (p != &pending) continue;
    (previous ? previous->next : first_) = p->next;
    if (last_ == p) last_ = previous;
    return;
  }
}

void UiThread::WakeWaiter() { Wake(); }

void UiThread::SleepUntilWoken(std::chrono::milliseconds round) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, round, [&] { return woken_ || (!QueueEmpty() && !shut_down_); });
  woken_ = false;
}

void UiThread::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_all();
}

void UiThread::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    first_ = last_ = nullptr;
  }
  finished_.notify_all();
}

}  // namespace cellwarden
