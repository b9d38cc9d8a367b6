// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "monitor/base/regional_settings.h"
#include "monitor/frettchen.h"
#include "monitor/monitor_display.h"
#include "monitor/ui_thread.h"
#include "testing/fakes.h"

namespace cellwarden::testing {

// A UI thread whose timers and deadlines run when the test asks, once the fake clock has reached
// them. Deadlines may be set from any thread, as on a toolkit's UI thread.
class FakeTimerUiThread final : public UiThread {
 public:
  explicit FakeTimerUiThread(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}
  // Runs the timers and deadlines due by the fake clock, earliest first, also those they set that
  // are due. Returns how many ran.
  int RunDueTimers();
  // Timers started and deadlines set that have not run yet.
  size_t PendingTimers() const;
  // How often a timer or a deadline has run: each time a toolkit's UI thread would have woken.
  int Wakeups() const;

  std::unique_ptr<Deadline> MakeDeadline(std::function<void()> routine) override;

 protected:
  void StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) override;

 private:
  class FakeDeadline;
  struct Timer {
    double due;
    std::function<void()> routine;
  };
  struct DeadlineEntry {
    explicit DeadlineEntry(std::function<void()> routine_to_run)
        : routine(std::move(routine_to_run)) {}
    const std::function<void()> routine;
    std::optional<double> due;  // while it is set
  };

  double DueAfter(std::chrono::milliseconds delay) const;
  // Takes the earliest timer or deadline due by `now` off, as the routine to run; none when
  // nothing is due. Under the lock.
  std::function<void()> TakeEarliestDue(double now);

  std::shared_ptr<FakeClock> clock_;
  mutable std::mutex mutex_;
  std::vector<Timer> timers_;
  std::vector<std::shared_ptr<DeadlineEntry>> deadlines_;
  int wakeups_ = 0;
};

// A monitor's world made of fakes, with the test's thread as the UI thread.
struct FakeWorld {
  FakeWorld();

  MonitorServices Services() const;
  MonitorDisplay Display();
  // Serves hand-overs on this (the UI) thread until `monitor` has ended.
  void RunUntilEnded(const Frettchen& monitor);

  std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
  std::shared_ptr<FakeBatteryDriver> battery = std::make_shared<FakeBatteryDriver>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<VirtualPauser> pauser = std::make_shared<VirtualPauser>(clock, calls);
  std::shared_ptr<FakeTimerUiThread> timers = std::make_shared<FakeTimerUiThread>(clock);
  std::shared_ptr<UiThread> ui = timers;  // a test may put a UI thread of its own here
  std::shared_ptr<RegionalSettingsSnapshot> regional = std::make_shared<RegionalSettingsSnapshot>();
  std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>(calls);
  std::shared_ptr<RecordingMessageBox> message_box = std::make_shared<RecordingMessageBox>(calls);
  std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>(calls);
  std::shared_ptr<RecordingVoltageLog> log = std::make_shared<RecordingVoltageLog>(calls);
  std::shared_ptr<RecordingJournal> journal = std::make_shared<RecordingJournal>();

  FakeTextControl current{"0"};
  FakeTextControl label5{"n/A"};
  FakeTextControl timeleft{"n/a"};
  FakeTextControl button2{"actualize"};
};

// Starts a monitor whose pause hook (on the monitor's thread) is handed the monitor.
std::shared_ptr<Frettchen> CreateWithPauseHook(FakeWorld& world, const MonitorSettings& settings,
                                               MonitorServices services,
                                               std::function<void(int, Frettchen&)> hook);
std::shared_ptr<Frettchen> CreateWithPauseHook(FakeWorld& world, const MonitorSettings& settings,
                                               std::function<void(int, Frettchen&)> hook);

}  // namespace cellwarden::testing
