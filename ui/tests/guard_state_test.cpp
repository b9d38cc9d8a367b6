// SPDX-License-Identifier: MIT
// With real monitors: after every way a monitor can end or fail to start, the start button offers
// a start exactly when no monitor guards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "testing/fake_world.h"
#include "testing/fakes.h"
#include "ui/form/main_form.h"
#include "ui/program/frettchen_factory.h"
#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using cellwarden::testing::FakeBattery;

// The real factory, which can be told to fail the next start as a thread that cannot be made.
class FailableFactory final : public MonitorFactory {
 public:
  explicit FailableFactory(MonitorServices services) : real_(std::move(services)) {}
  std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                  const MonitorDisplay& display) override {
    if (fail_next) {
      fail_next = false;
      throw std::runtime_error("Thread creation error");
    }
    started.push_back(real_.Create(settings, display));
    return started.back();
  }
  bool fail_next = false;
  std::vector<std::shared_ptr<Monitor>> started;

 private:
  FrettchenFactory real_;
};

struct GuardedWindow {
  GuardedWindow() { form.FormCreate({}); }
  // No monitor thread outlives the controls it writes to.
  ~GuardedWindow() {
    for (const std::shared_ptr<Monitor>& started : monitors.started) {
      started->RequestStop();
      monitor_world.RunUntilEnded(static_cast<const FrettchenMonitor&>(*started).frettchen());
    }
  }
  GuardedWindow(const GuardedWindow&) = delete;
  GuardedWindow& operator=(const GuardedWindow&) = delete;

  const Frettchen& Running() const {
    return static_cast<const FrettchenMonitor&>(*form.Values().monitor).frettchen();
  }
  // Lets the running monitor read `voltage` until it has raised its alarm and ended; then the
  // battery is back above the threshold, so that a monitor started later guards.
  void AlarmAt(uint32_t voltage) {
    monitor_world.battery->Change([voltage](FakeBattery& b) { b.voltages = {voltage}; });
    monitor_world.RunUntilEnded(Running());
    monitor_world.battery->Change([](FakeBattery& b) { b.voltages = {12000}; });
  }
  void EndEarly() {
    monitor_world.battery->Change([](FakeBattery& b) { b.status_query_throws = true; });
    monitor_world.RunUntilEnded(Running());
    monitor_world.battery->Change([](FakeBattery& b) { b.status_query_throws = false; });
  }
  // What a monitor had left to hand over is shown, as the message loop would.
  void ServeHandOvers() {
    for (int round = 0; round < 3; ++round) monitor_world.ui->ServeHandOvers();
  }
  bool Guarding() const { return form.Values().monitor && form.Values().monitor->Guarding(); }

  cellwarden::testing::FakeWorld monitor_world;
  FailableFactory monitors{monitor_world.Services()};
  testing::FormWorld world;
  TForm1 form{{monitors, *monitor_world.pauser, world.dialogs, world.tray}};
};

struct GuardPath {
  const char* name;
  std::function<void(GuardedWindow&)> steps;
  bool guarding;  // whether a monitor guards at the end
};

void PrintTo(const GuardPath& path, std::ostream* os) { *os << path.name; }

class GuardStateTest : public ::testing::TestWithParam<GuardPath> {};

TEST_P(GuardStateTest, TheButtonOffersAStartExactlyWhenNoMonitorGuards) {
  GuardedWindow window;

  GetParam().steps(window);
  window.ServeHandOvers();

  EXPECT_EQ(window.Guarding(), GetParam().guarding);
  EXPECT_EQ(window.form.Button2.Text(), GetParam().guarding ? "actualize" : "start monitoring");
}

void TypeAndPress(GuardedWindow& w, const char* threshold) {
  w.form.Umin.SetText(threshold);
  w.form.Click("Button2");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GuardStateTest,
    ::testing::Values(GuardPath{"startUp", [](GuardedWindow&) {}, true},
                      GuardPath{"alarm", [](GuardedWindow& w) { w.AlarmAt(9000); }, false},
                      GuardPath{"earlyEnd", [](GuardedWindow& w) { w.EndEarly(); }, false},
                      GuardPath{"restart", [](GuardedWindow& w) { TypeAndPress(w, "11000"); },
                                true},
                      GuardPath{"restartAfterAlarm",
                                [](GuardedWindow& w) {
                                  w.AlarmAt(9000);
                                  TypeAndPress(w, "8000");
                                },
                                true},
                      GuardPath{"restartAfterEarlyEnd",
                                [](GuardedWindow& w) {
                                  w.EndEarly();
                                  w.form.Click("Button2");
                                },
                                true},
                      GuardPath{"failedRestart",
                                [](GuardedWindow& w) {
                                  w.monitors.fail_next = true;
                                  w.form.Click("Button2");
                                },
                                false},
                      GuardPath{"failedRestartThenAnother",
                                [](GuardedWindow& w) {
                                  w.monitors.fail_next = true;
                                  w.form.Click("Button2");
                                  w.form.Click("Button2");
                                },
                                true},
                      GuardPath{"refusedThresholdOverAGuard",
                                [](GuardedWindow& w) { TypeAndPress(w, "abc"); }, true},
                      GuardPath{"negativeThresholdOverAGuard",
                                [](GuardedWindow& w) { TypeAndPress(w, "-1"); }, true},
                      GuardPath{"refusedThresholdAfterAlarm",
                                [](GuardedWindow& w) {
                                  w.AlarmAt(9000);
                                  TypeAndPress(w, "abc");
                                },
                                false},
                      GuardPath{"laterStartOverAGuard",
                                [](GuardedWindow& w) {
                                  w.form.TakeLaterStart({"11500", "1", "0", "0", "1"});
                                },
                                true},
                      GuardPath{"laterStartAfterAlarm",
                                [](GuardedWindow& w) {
                                  w.AlarmAt(9000);
                                  w.form.TakeLaterStart({});
                                },
                                true},
                      GuardPath{"laterStartAfterEarlyEnd",
                                [](GuardedWindow& w) {
                                  w.EndEarly();
                                  w.form.TakeLaterStart({"9300", "1", "0", "0", "0"});
                                },
                                true},
                      GuardPath{"laterStartWhoseMonitorFails",
                                [](GuardedWindow& w) {
                                  w.AlarmAt(9000);
                                  w.monitors.fail_next = true;
                                  w.form.TakeLaterStart({});
                                },
                                false}),
    [](const ::testing::TestParamInfo<GuardPath>& path) { return path.param.name; });

// The alarm of a monitor started by a later start comes at the threshold it brought.
TEST(GuardStateTest, AMonitorOfALaterStartRaisesItsAlarmAtItsThreshold) {
  GuardedWindow window;
  window.monitor_world.battery->Change([](FakeBattery& b) { b.voltages = {11000}; });
  window.ServeHandOvers();
  EXPECT_TRUE(window.Guarding());  // 11000 is above 9300

  window.form.TakeLaterStart({"11500", "1", "0", "0", "0"});
  window.monitor_world.RunUntilEnded(window.Running());

  EXPECT_EQ(window.form.current.Text(), "11000");
  EXPECT_EQ(window.form.Button2.Text(), "start monitoring");
  EXPECT_THAT(
      window.monitor_world.calls->Calls(),
      ::testing::Contains("Message connect immediately to AC-Power or battery will be damaged"));
}

}  // namespace
}  // namespace cellwarden::ui
