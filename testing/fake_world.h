// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "monitor/base/regional_settings.h"
#include "monitor/frettchen.h"
#include "monitor/monitor_display.h"
#include "monitor/ui_thread.h"
#include "testing/fakes.h"

namespace cellwarden::testing {

// A UI thread whose timers run when the test asks, once the fake clock has reached them.
class FakeTimerUiThread final : public UiThread {
 public:
  explicit FakeTimerUiThread(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}
  // Runs the timers due by the fake clock, earliest first, also those they start that are due.
  // Returns how many ran.
  int RunDueTimers();
  size_t PendingTimers() const { return timers_.size(); }

 protected:
  void StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) override;

 private:
  struct Timer {
    double due;
    std::function<void()> routine;
  };
  std::shared_ptr<FakeClock> clock_;
  std::vector<Timer> timers_;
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
