#include "monitor/ui_thread.h"

#include <algorithm>

namespace cellwarden {

UiThread::UiThread() : ui_thread_(std::this_thread::get_id()) {}

void UiThread::SetWakeHook(WakeHook wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

bool UiThread::IsCurrent() const { return std::this_thread::get_id() == ui_thread_; }

void UiThread::HandOver(const std::function<void()>& routine) {
  if (IsCurrent()) {
    routine();
    return;
  }
  Pending pending{&routine, false, nullptr};
  WakeHook wake;
  {
    std::lock_guard lock(mutex_);
    if (shut_down_) return;
    queue_.push_back(&pending);
    wake = wake_;
  }
  Wake();
  if (wake) wake();

  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return pending.done || shut_down_; });
  if (!pending.done) {
    std::erase(queue_, &pending);
    return;
  }
  if (pending.failure) std::rethrow_exception(pending.failure);
}

bool UiThread::ServeHandOvers() {
  bool served = false;
  for (;;) {
    Pending* pending;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || shut_down_) return served;
      pending = queue_.front();
      queue_.pop_front();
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

bool UiThread::HasWork() {
  std::lock_guard lock(mutex_);
  const bool work = woken_ || (!queue_.empty() && !shut_down_);
  woken_ = false;
  return work;
}

void UiThread::WakeWaiter() { Wake(); }

void UiThread::SleepUntilWoken(std::chrono::milliseconds round) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, round, [&] { return woken_ || (!queue_.empty() && !shut_down_); });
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
    queue_.clear();
  }
  finished_.notify_all();
}

}  // namespace cellwarden
