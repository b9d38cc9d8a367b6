// SPDX-License-Identifier: MIT
#include "monitor/frettchen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "monitor/ui_thread.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using ::testing::Contains;
using testing::CreateWithPauseHook;
using ::testing::ElementsAre;
using testing::FakeBattery;
using testing::FakeWorld;
using ::testing::IsEmpty;

constexpr const char* kWarning =
    "Message connect immediately to AC-Power or battery will be damaged";

MonitorSettings Settings(int32_t threshold) {
  MonitorSettings settings;
  settings.threshold_mv = threshold;
  return settings;
}

void SetVoltages(FakeWorld& world, std::deque<std::optional<uint32_t>> voltages) {
  world.battery->Change([&](FakeBattery& b) { b.voltages = std::move(voltages); });
}

constexpr battery::PowerSource kOnBattery = battery::PowerSource::kBattery;
constexpr battery::PowerSource kOnExternal = battery::PowerSource::kExternal;

void SetPowerSources(FakeWorld& world, std::deque<battery::PowerSource> power_sources) {
  world.battery->Change([&](FakeBattery& b) { b.power_sources = std::move(power_sources); });
}

// Stops the monitor from its own thread once it has made `pauses` five-second pauses.
std::shared_ptr<Frettchen> CreateStoppingAfterPauses(FakeWorld& world,
                                                     const MonitorSettings& settings, int pauses) {
  return CreateWithPauseHook(world, settings, [pauses](int number, Frettchen& monitor) {
    if (number == pauses) monitor.RequestStop();
  });
}

std::shared_ptr<Frettchen> RunToTheEnd(FakeWorld& world, const MonitorSettings& settings) {
  auto monitor = Frettchen::Create(settings, world.Display(), world.Services());
  world.RunUntilEnded(*monitor);
  return monitor;
}

TEST(FrettchenTest, FirstReadingBelowThresholdRaisesTheWholeAlarmInOrder) {
  FakeWorld world;
  SetVoltages(world, {9000});
  MonitorSettings settings = Settings(9300);
  settings.sound = settings.message = settings.hibernate = settings.force = settings.log = true;

  RunToTheEnd(world, settings);

  EXPECT_THAT(world.calls->Calls(),
              ElementsAre("StartLog 9000", "Pause 1000", "LoudBeep 200 100 65535", kWarning,
                          "LookUpSetSuspendState", "Hibernate 1 1 0"));
  EXPECT_THAT(world.current.History(), ElementsAre("9000"));
  EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
  EXPECT_THAT(world.timeleft.History(), IsEmpty());
  EXPECT_EQ(world.label5.Text(), "41340 mWh - 86.12%");
  EXPECT_EQ(world.battery->OpenHandles(), 0);
}

struct AlarmOptionsCase {
  const char* name;
  bool sound, message, hibernate, force;
  std::vector<std::string> calls;
};

class AlarmOptionsTest : public ::testing::TestWithParam<AlarmOptionsCase> {};

TEST_P(AlarmOptionsTest, RunsTheChosenActionsOnly) {
  const AlarmOptionsCase& c = GetParam();
  FakeWorld world;
  SetVoltages(world, {12000, 9299});
  MonitorSettings settings = Settings(9300);
  settings.sound = c.sound;
  settings.message = c.message;
  settings.hibernate = c.hibernate;
  settings.force = c.force;

  RunToTheEnd(world, settings);

  std::vector<std::string> expected{"Pause 5000", "Pause 1000"};
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  EXPECT_EQ(world.calls->Calls(), expected);
  EXPECT_THAT(world.current.History(), ElementsAre("12000", "9299"));
  EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, AlarmOptionsTest,
    ::testing::Values(
        AlarmOptionsCase{"nothing", false, false, false, false, {}},
        AlarmOptionsCase{"plainBeep", true, false, false, false, {"Beep 1500 100"}},
        AlarmOptionsCase{"loudBeep", true, false, false, true, {"LoudBeep 200 100 65535"}},
        AlarmOptionsCase{"message", false, true, false, false, {kWarning}},
        AlarmOptionsCase{
            "hibernate", false, false, true, false, {"LookUpSetSuspendState", "Hibernate 1 0 0"}},
        AlarmOptionsCase{"forcedHibernate",
                         false,
                         true,
                         true,
                         true,
                         {kWarning, "LookUpSetSuspendState", "Hibernate 1 1 0"}}),
    [](const ::testing::TestParamInfo<AlarmOptionsCase>& case_info) {
      return case_info.param.name;
    });

struct HibernationFailureCase {
  const char* name;
  bool available, accepts;
  std::string failure;  // the reason the power management gives
  std::vector<std::string> calls;
};

void PrintTo(const HibernationFailureCase& c, std::ostream* os) { *os << c.name; }

class HibernationFailureTest : public ::testing::TestWithParam<HibernationFailureCase> {};

TEST_P(HibernationFailureTest, IsToldOnceWithoutHoldingTheMonitorsEnd) {
  const HibernationFailureCase& c = GetParam();
  FakeWorld world;
  SetVoltages(world, {9000});
  world.power->available = c.available;
  world.power->accepts = c.accepts;
  world.power->failure = c.failure;
  MonitorSettings settings = Settings(9300);
  settings.sound = settings.hibernate = true;

  RunToTheEnd(world, settings);

  std::vector<std::string> expected{"Pause 1000", "Beep 1500 100", "LookUpSetSuspendState"};
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  EXPECT_EQ(world.calls->Calls(), expected);
  EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HibernationFailureTest,
    ::testing::Values(
        HibernationFailureCase{"noEntryPoint",
                               false,
                               true,
                               "POWRPROF.dll could not be loaded: The specified module could not "
                               "be found.",
                               {"MessageWithoutWaiting hibernation failed, connect to AC-Power: "
                                "POWRPROF.dll could not be loaded: The specified module could "
                                "not be found."}},
        HibernationFailureCase{"refused",
                               true,
                               false,
                               "logind: Sleep verb \"hibernate\" not supported",
                               {"Hibernate 1 0 0",
                                "MessageWithoutWaiting hibernation failed, connect to AC-Power: "
                                "logind: Sleep verb \"hibernate\" not supported"}},
        // The system's silence is no reason to keep ours.
        HibernationFailureCase{
            "refusedWithoutAReason",
            true,
            false,
            "",
            {"Hibernate 1 0 0", "MessageWithoutWaiting hibernation failed, connect to AC-Power"}}),
    [](const ::testing::TestParamInfo<HibernationFailureCase>& case_info) {
      return case_info.param.name;
    });

TEST(FrettchenTest, ReadingsAtOrAboveTheThresholdRaiseNoAlarm) {
  struct Case {
    int32_t threshold;
    uint32_t voltage;
  };
  for (const Case c : {Case{9300, 9300}, Case{0, 0}, Case{0, 5}}) {
    FakeWorld world;
    SetVoltages(world, {c.voltage});
    auto monitor = CreateStoppingAfterPauses(world, Settings(c.threshold), 3);
    world.RunUntilEnded(*monitor);

    EXPECT_EQ(world.pauser->Pauses(), (std::vector<int32_t>{5000, 5000, 5000}));
    EXPECT_EQ(world.current.History().size(), 3u);
    EXPECT_THAT(world.button2.History(), IsEmpty());
  }
}

TEST(FrettchenTest, EstimatesTheTimeLeftFromTheFirstReading) {
  FakeWorld world;
  // Falls by 100 mV per 5 s: from 12000 down to 9300 takes 135 s after the first reading.
  SetVoltages(world, {12000, 11900, 12000, 12100, 11800, 11700});
  MonitorSettings settings = Settings(9300);
  settings.log = true;
  auto monitor = CreateStoppingAfterPauses(world, settings, 6);
  world.RunUntilEnded(*monitor);

  // Equal to and above the first reading leave the estimate alone.
  EXPECT_THAT(world.timeleft.History(), ElementsAre("00:02:10", "00:04:10", "00:03:20"));
  EXPECT_THAT(world.current.History(),
              ElementsAre("12000", "11900", "12000", "12100", "11800", "11700"));
  const auto calls = world.calls->Calls();
  EXPECT_EQ(calls[0], "StartLog 12000");
  EXPECT_EQ(calls[2], "AppendLog 5000 11900");
  EXPECT_EQ(calls[10], "AppendLog 25000 11700");
}

// The world's clock, moved on by a second after every read, as a real clock moves while the
// cycle works.
class ClockMovingOnEveryRead final : public Clock {
 public:
  explicit ClockMovingOnEveryRead(std::shared_ptr<testing::FakeClock> clock)
      : clock_(std::move(clock)) {}
  double Now() override {
    const double now = clock_->Now();
    clock_->AdvanceMilliseconds(1000);
    return now;
  }

 private:
  std::shared_ptr<testing::FakeClock> clock_;
};

TEST(FrettchenTest, TheEstimateTakesWhatHasPassedFromASecondReadOfTheClock) {
  FakeWorld world;
  SetVoltages(world, {12000, 11900});
  MonitorSettings settings = Settings(9300);
  settings.log = true;
  MonitorServices services = world.Services();
  services.clock = std::make_shared<ClockMovingOnEveryRead>(world.clock);
  auto monitor = CreateWithPauseHook(world, settings, services, [](int number, Frettchen& m) {
    if (number == 2) m.RequestStop();
  });
  world.RunUntilEnded(*monitor);

  // The second reading is taken 6 s after the first (the pause and the second the first read
  // took), so at its rate 9300 mV comes 27 x 6 s = 162 s after the first; the clock read again a
  // second later has 7 s passed, which leaves 155 s. One read for both would leave 156 s.
  EXPECT_THAT(world.timeleft.History(), ElementsAre("00:02:35"));
  EXPECT_THAT(world.calls->Calls(), Contains("AppendLog 6000 11900"));
}

// The text a refused reading leaves is no reading: it is neither shown again, nor logged (the
// log has a gap), nor estimated on.
TEST(FrettchenTest, ARefusedReadingLeavesAGapInTheLogAndTheEstimate) {
  FakeWorld world;
  SetVoltages(world, {12000, std::nullopt, 11900, std::nullopt});
  MonitorSettings settings = Settings(9300);
  settings.log = true;
  auto monitor = CreateStoppingAfterPauses(world, settings, 4);
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.calls->Calls(),
              ElementsAre("StartLog 12000", "Pause 5000", "Pause 5000", "AppendLog 10000 11900",
                          "Pause 5000", "Pause 5000"));
  EXPECT_THAT(world.current.History(), ElementsAre("12000", "11900"));
  EXPECT_THAT(world.timeleft.History(), ElementsAre("00:04:20"));
}

// Without a log line between them, the estimate and the reading of a cycle reach the window in
// one hand-over; with the log on, the estimate is shown before its line is written, as before.
// Either way each label shows every value it was given.
// Counts the hand-overs that arrive, as a toolkit's event loop would be asked to serve them.
class HandOverCountingUiThread final : public UiThread {
 public:
  std::atomic<int> hand_overs{0};

 protected:
  void PostServing() override { ++hand_overs; }
};

TEST(FrettchenTest, ACycleWithoutLogLineHandsItsChangesOverAtOnce) {
  for (const bool log : {false, true}) {
    SCOPED_TRACE(log ? "log on" : "log off");
    FakeWorld world;
    auto counting_ui = std::make_shared<HandOverCountingUiThread>();
    world.ui = counting_ui;
    const std::atomic<int>& hand_overs = counting_ui->hand_overs;
    SetVoltages(world, {12000, 11900, 11800, 11800, 9000});
    MonitorSettings settings = Settings(9300);
    settings.log = log;
    auto monitor = RunToTheEnd(world, settings);

    EXPECT_THAT(world.current.History(), ElementsAre("12000", "11900", "11800", "11800", "9000"));
    EXPECT_THAT(world.timeleft.History(),
                ElementsAre("00:02:10", "00:02:05", "00:03:07", "00:00:02"));
    EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
    // Five readings and the alarm's caption, and with the log each of the four estimates apart.
    EXPECT_EQ(hand_overs, log ? 10 : 6);
  }
}

TEST(FrettchenTest, ShowsNothingNewWhenTheBatteryGoes) {
  FakeWorld world;
  SetVoltages(world, {11000});
  auto monitor = CreateWithPauseHook(world, Settings(9300), [&](int number, Frettchen& m) {
    if (number == 1) world.battery->Change([](FakeBattery& b) { b.present = false; });
    if (number == 4) m.RequestStop();
  });
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.current.History(), ElementsAre("11000"));
  EXPECT_THAT(world.button2.History(), IsEmpty());
}

TEST(FrettchenTest, UnknownVoltageIsNoReadingAndTheMonitorGoesOnGuarding) {
  FakeWorld world;
  // No battery at first, then one that does not know its voltage, then real readings.
  world.battery->Change([](FakeBattery& b) {
    b.present = false;
    b.voltages = {battery::kUnknownVoltage, battery::kUnknownVoltage, 12000, 9000};
  });
  world.pauser->SetHook([&](int number, int32_t) {
    if (number == 2) world.battery->Change([](FakeBattery& b) { b.present = true; });
  });
  MonitorSettings settings = Settings(9300);
  settings.log = settings.message = true;

  RunToTheEnd(world, settings);

  EXPECT_THAT(world.calls->Calls(),
              ElementsAre("Pause 5000", "Pause 5000", "Pause 5000", "Pause 5000", "StartLog 12000",
                          "Pause 5000", "AppendLog 5000 9000", "Pause 1000", kWarning));
  EXPECT_THAT(world.current.History(), ElementsAre("12000", "9000"));
  EXPECT_EQ(world.label5.Text(), "");  // no battery when the monitor was made
}

TEST(FrettchenTest, AStopRequestTakesEffectAfterThePauseOfTheCycle) {
  FakeWorld world;
  SetVoltages(world, {12000, 11000});
  auto monitor = CreateStoppingAfterPauses(world, Settings(9300), 1);
  world.RunUntilEnded(*monitor);

  EXPECT_EQ(world.battery->StatusQueries(), 1);
  EXPECT_THAT(world.current.History(), ElementsAre("12000"));
  monitor->RequestStop();  // still fine after the end
}

// A battery that answers late while the user restarts the monitor: the stopped monitor shows its
// low reading, but acting on it is its successor's, so one program raises one alarm.
TEST(FrettchenTest, AMonitorAskedToStopDuringAReadingLeavesItToItsSuccessor) {
  FakeWorld world;
  SetVoltages(world, {12000, 9000});
  std::promise<Frettchen*> created;
  std::shared_future<Frettchen*> known = created.get_future().share();
  world.battery->Change([known](FakeBattery& b) {
    b.during_status_query = [known](int number) {
      if (number == 2) known.get()->RequestStop();
    };
  });
  MonitorSettings settings = Settings(9300);
  settings.sound = settings.message = settings.hibernate = settings.log = true;
  auto monitor = Frettchen::Create(settings, world.Display(), world.Services());
  created.set_value(monitor.get());
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.calls->Calls(), ElementsAre("StartLog 12000", "Pause 5000", "Pause 5000"));
  EXPECT_THAT(world.current.History(), ElementsAre("12000", "9000"));
  EXPECT_THAT(world.button2.History(), IsEmpty());
  EXPECT_THAT(world.timeleft.History(), IsEmpty());
}

TEST(FrettchenTest, AMonitorThatFailsHandsBackTheStartCaption) {
  FakeWorld world;
  world.battery->Change([](FakeBattery& b) { b.status_query_throws = true; });

  RunToTheEnd(world, Settings(9300));

  EXPECT_THAT(world.current.History(), IsEmpty());
  EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
}

constexpr const char* kLogStopped =
    "MessageWithoutWaiting vvf.txt could not be written, logging stopped: No space left on device";

struct LogFailureCase {
  const char* name;
  int failing_from_pause;  // 0: the first line already fails
  std::vector<std::string> calls_before_the_alarm;
};

void PrintTo(const LogFailureCase& c, std::ostream* os) { *os << c.name; }

class LogFailureTest : public ::testing::TestWithParam<LogFailureCase> {};

TEST_P(LogFailureTest, StopsTheLogButNeverTheGuard) {
  const LogFailureCase& c = GetParam();
  FakeWorld world;
  SetVoltages(world, {12000, 11000, 10000, 9000});
  world.log->fails = c.failing_from_pause == 0;
  world.pauser->SetHook([&](int number, int32_t) {
    if (number == c.failing_from_pause) world.log->fails = true;
  });
  MonitorSettings settings = Settings(9300);
  settings.log = settings.sound = settings.message = settings.hibernate = true;

  RunToTheEnd(world, settings);

  std::vector<std::string> expected = c.calls_before_the_alarm;
  for (const char* call :
       {"Pause 1000", "Beep 1500 100", kWarning, "LookUpSetSuspendState", "Hibernate 1 0 0"}) {
    expected.push_back(call);
  }
  EXPECT_EQ(world.calls->Calls(), expected);
  EXPECT_THAT(world.current.History(), ElementsAre("12000", "11000", "10000", "9000"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LogFailureTest,
    ::testing::Values(LogFailureCase{"firstLine",
                                     0,
                                     {"StartLog 12000", kLogStopped, "Pause 5000", "Pause 5000",
                                      "Pause 5000"}},
                      LogFailureCase{"laterLine",
                                     1,
                                     {"StartLog 12000", "Pause 5000", "AppendLog 5000 11000",
                                      kLogStopped, "Pause 5000", "Pause 5000"}}),
    [](const ::testing::TestParamInfo<LogFailureCase>& case_info) { return case_info.param.name; });

TEST(FrettchenTest, AFailedLoudBeepFallsBackToThePlainBeepAndTheAlarmGoesOn) {
  FakeWorld world;
  SetVoltages(world, {9000});
  world.sound->loud_beep_fails = true;
  MonitorSettings settings = Settings(9300);
  settings.sound = settings.message = settings.hibernate = settings.force = true;

  RunToTheEnd(world, settings);

  EXPECT_THAT(world.calls->Calls(),
              ElementsAre("Pause 1000", "LoudBeep 200 100 65535", "Beep 1500 100", kWarning,
                          "LookUpSetSuspendState", "Hibernate 1 1 0"));
}

TEST(FrettchenTest, CapacityLabel) {
  struct Case {
    const char* name;
    std::function<void(FakeBattery&)> battery;
    const char* label;
  };
  const Case cases[] = {
      {"read", [](FakeBattery&) {}, "41340 mWh - 86.12%"},
      {"noBattery", [](FakeBattery& b) { b.present = false; }, ""},
      {"noOpen", [](FakeBattery& b) { b.opens = false; }, ""},
      {"noTag", [](FakeBattery& b) { b.tags = false; }, ""},
      {"informationRefused", [](FakeBattery& b) { b.information.reset(); }, "n/A"},
      // Capacities the text cannot show leave the label alone, and the monitor still starts.
      {"unknownCapacity",
       [](FakeBattery& b) {
         b.information = {{battery::kUnknownCapacity, 48000}};
       },
       "n/A"},
      {"designZero",
       [](FakeBattery& b) {
         b.information = {{41340, 0}};
       },
       "n/A"},
      {"bothZero",
       [](FakeBattery& b) {
         b.information = {{0, 0}};
       },
       "n/A"},
  };
  for (const Case& c : cases) {
    FakeWorld world;
    world.battery->Change(c.battery);
    auto monitor = CreateStoppingAfterPauses(world, Settings(9300), 1);
    world.RunUntilEnded(*monitor);
    EXPECT_EQ(world.label5.Text(), c.label) << c.name;
    EXPECT_EQ(world.battery->OpenHandles(), 0) << c.name;
  }
}

// A laptop on its charger whose battery reads low, worn or still charging: the monitor reads,
// shows, estimates and logs as ever, and never alarms while the charger is there.
TEST(FrettchenTest, LowReadingsOnExternalPowerRaiseNoAlarmAndKeepTheLabelsCurrent) {
  FakeWorld world;
  SetVoltages(world, {9200, 9100, 9000, 9100, 9250});
  SetPowerSources(world, {kOnExternal});
  MonitorSettings settings = Settings(9300);
  settings.sound = settings.message = settings.hibernate = settings.log = true;
  std::vector<bool> guarding;
  auto monitor = CreateWithPauseHook(world, settings, [&guarding](int number, Frettchen& m) {
    guarding.push_back(m.Guarding());
    if (number == 5) m.RequestStop();
  });
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.current.History(), ElementsAre("9200", "9100", "9000", "9100", "9250"));
  // Each reading below the first one is estimated, as on battery power.
  EXPECT_EQ(world.timeleft.History().size(), 3u);
  EXPECT_THAT(world.button2.History(), IsEmpty());
  EXPECT_THAT(world.calls->Calls(),
              ElementsAre("StartLog 9200", "Pause 5000", "AppendLog 5000 9100", "Pause 5000",
                          "AppendLog 10000 9000", "Pause 5000", "AppendLog 15000 9100",
                          "Pause 5000", "AppendLog 20000 9250", "Pause 5000"));
  EXPECT_THAT(guarding, ElementsAre(true, true, true, true, true));
}

struct LeavingExternalPowerCase {
  const char* name;
  std::deque<std::optional<uint32_t>> voltages;
  std::deque<battery::PowerSource> power_sources;
  std::function<void(FakeWorld&, int pause_number)> at_pause;  // may change the battery
  std::vector<std::string> current;                            // the voltage label's texts
  size_t pauses;                                               // the five-second ones
};

void PrintTo(const LeavingExternalPowerCase& c, std::ostream* os) { *os << c.name; }

class LeavingExternalPowerTest : public ::testing::TestWithParam<LeavingExternalPowerCase> {};

// The alarm held back on the charger comes at the first low reading without it, and a power
// state that cannot be had counts as battery power.
TEST_P(LeavingExternalPowerTest, RaisesTheAlarmAtTheNextLowReadingOnBatteryPower) {
  const LeavingExternalPowerCase& c = GetParam();
  FakeWorld world;
  SetVoltages(world, c.voltages);
  SetPowerSources(world, c.power_sources);
  if (c.at_pause) world.pauser->SetHook([&](int number, int32_t) { c.at_pause(world, number); });
  MonitorSettings settings = Settings(9300);
  settings.message = settings.hibernate = true;

  RunToTheEnd(world, settings);

  std::vector<std::string> expected(c.pauses, "Pause 5000");
  for (const char* call : {"Pause 1000", kWarning, "LookUpSetSuspendState", "Hibernate 1 0 0"}) {
    expected.emplace_back(call);
  }
  EXPECT_EQ(world.calls->Calls(), expected);
  EXPECT_EQ(world.current.History(), c.current);
  EXPECT_THAT(world.button2.History(), ElementsAre("start monitoring"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingExternalPowerTest,
    ::testing::Values(LeavingExternalPowerCase{"chargerUnplugged",
                                               {9000, 9000, 8900},
                                               {kOnExternal, kOnExternal, kOnBattery},
                                               {},
                                               {"9000", "9000", "8900"},
                                               2},
                      LeavingExternalPowerCase{"chargedAboveTheThresholdThenUnplugged",
                                               {9100, 12000, 12000, 9250},
                                               {kOnExternal, kOnExternal, kOnBattery},
                                               {},
                                               {"9100", "12000", "12000", "9250"},
                                               3},
                      // A refused status query brings no voltage, and the last one is not compared
                      // again: the alarm waits for the next reading taken on battery power.
                      LeavingExternalPowerCase{"statusQueryRefused",
                                               {9000, std::nullopt, 8900},
                                               {kOnExternal, kOnExternal, kOnBattery},
                                               {},
                                               {"9000", "8900"},
                                               2},
                      LeavingExternalPowerCase{"batteryNoLongerFound",
                                               {9000, 8900},
                                               {kOnExternal, kOnBattery},
                                               [](FakeWorld& world, int number) {
                                                 world.battery->Change([number](FakeBattery& b) {
                                                   b.tags = number != 1;  // gone for one reading
                                                 });
                                               },
                                               {"9000", "8900"},
                                               2}),
    [](const ::testing::TestParamInfo<LeavingExternalPowerCase>& case_info) {
      return case_info.param.name;
    });

}  // namespace
}  // namespace cellwarden
