// SPDX-License-Identifier: MIT
#include "testing/fake_world.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace cellwarden::testing {

int FakeTimerUiThread::RunDueTimers() {
  int ran = 0;
  for (;;) {
    const auto earliest =
        std::min_element(timers_.begin(), timers_.end(),
                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
    if (earliest == timers_.end() || earliest->due > clock_->Now()) return ran;
    const std::function<void()> routine = std::move(earliest->routine);
    timers_.erase(earliest);
    routine();
    ++ran;
  }
}

void FakeTimerUiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  const double day_ms = 86400000.0;
  timers_.push_back(
      {clock_->Now() + static_cast<double>(delay.count()) / day_ms, std::move(routine)});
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
