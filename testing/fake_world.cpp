// SPDX-License-Identifier: MIT
#include "testing/fake_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <utility>

namespace cellwarden::testing {

// Set from any thread; runs on the UI thread.
class FakeTimerUiThread::FakeDeadline final : public Deadline {
 public:
  FakeDeadline(FakeTimerUiThread& ui, std::shared_ptr<DeadlineEntry> entry)
      : ui_(ui), entry_(std::move(entry)) {}

  ~FakeDeadline() override {
    std::lock_guard lock(ui_.mutex_);
    std::erase(ui_.deadlines_, entry_);
  }

  void SetAfter(std::chrono::milliseconds delay) override {
    const double due = ui_.DueAfter(delay);
    std::lock_guard lock(ui_.mutex_);
    entry_->due = due;
  }

 private:
  FakeTimerUiThread& ui_;
  const std::shared_ptr<DeadlineEntry> entry_;
};

std::unique_ptr<Deadline> FakeTimerUiThread::MakeDeadline(std::function<void()> routine) {
  auto entry = std::make_shared<DeadlineEntry>(std::move(routine));
  {
    std::lock_guard lock(mutex_);
    deadlines_.push_back(entry);
  }
  return std::make_unique<FakeDeadline>(*this, std::move(entry));
}

int FakeTimerUiThread::RunDueTimers() {
  int ran = 0;
  for (;;) {
    const double now = clock_->Now();
    std::function<void()> routine;
    {
      std::lock_guard lock(mutex_);
      routine = TakeEarliestDue(now);
      if (!routine) return ran;
      ++wakeups_;
    }
    routine();
    ++ran;
  }
}

std::function<void()> FakeTimerUiThread::TakeEarliestDue(double now) {
  const auto timer = std::min_element(timers_.begin(), timers_.end(),
                                      [](const Timer& a, const Timer& b) { return a.due < b.due; });
  const auto deadline =
      std::min_element(deadlines_.begin(), deadlines_.end(), [](const auto& a, const auto& b) {
        return a->due.value_or(HUGE_VAL) < b->due.value_or(HUGE_VAL);
      });
  const double timer_due = timer == timers_.end() ? HUGE_VAL : timer->due;
  const double deadline_due =
      deadline == deadlines_.end() ? HUGE_VAL : (*deadline)->due.value_or(HUGE_VAL);
  if (std::min(timer_due, deadline_due) > now) return {};
  if (timer_due <= deadline_due) {
    std::function<void()> routine = std::move(timer->routine);
    timers_.erase(timer);
    return routine;
  }
  (*deadline)->due.reset();
  // The entry stays alive while its routine runs, which may drop its own deadline.
  return [this, entry = *deadline] {
    if (!ShutDown()) entry->routine();
  };
}

size_t FakeTimerUiThread::PendingTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.size() + static_cast<size_t>(std::count_if(
                              deadlines_.begin(), deadlines_.end(),
                              [](const auto& entry) { return entry->due.has_value(); }));
}

int FakeTimerUiThread::Wakeups() const {
  std::lock_guard lock(mutex_);
  return wakeups_;
}

double FakeTimerUiThread::DueAfter(std::chrono::milliseconds delay) const {
  const double day_ms = 86400000.0;
  return clock_->Now() + static_cast<double>(delay.count()) / day_ms;
}

void FakeTimerUiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  const double due = DueAfter(delay);
  std::lock_guard lock(mutex_);
  timers_.push_back({due, std::move(routine)});
}

FakeWorld::FakeWorld() = default;

MonitorServices FakeWorld::Services() const {
  MonitorServices services{battery, clock,       clock, pauser, ui,     regional,
                           sound,   message_box, power, log,    journal};
  return services;
}

MonitorDisplay FakeWorld::Display() {
  return MonitorDisplay{&current, &label5, &timeleft, &button2};
}

void FakeWorld::RunUntilEnded(const Frettchen& monitor) {
  ui->WaitServingHandOvers([&monitor] { return monitor.Ended(); }, std::chrono::milliseconds(5));
}

// The monitor's thread starts inside Create and may reach a pause before Create has returned, so
// the hook waits until the monitor is known.
std::shared_ptr<Frettchen> CreateWithPauseHook(FakeWorld& world, const MonitorSettings& settings,
                                               MonitorServices services,
                                               std::function<void(int, Frettchen&)> hook) {
  std::promise<Frettchen*> created;
  std::shared_future<Frettchen*> known = created.get_future().share();
  world.pauser->SetHook([known, hook](int number, int32_t) { hook(number, *known.get()); });
  auto monitor = Frettchen::Create(settings, world.Display(), std::move(services));
  created.set_value(monitor.get());
  return monitor;
}

std::shared_ptr<Frettchen> CreateWithPauseHook(FakeWorld& world, const MonitorSettings& settings,
                                               std::function<void(int, Frettchen&)> hook) {
  return CreateWithPauseHook(world, settings, world.Services(), std::move(hook));
}

}  // namespace cellwarden::testing
