// SPDX-License-Identifier: MIT
// A later start of the program, handed to the running window: its arguments are taken as at
// start-up, and the window is left guarding whichever way it found itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ui/form/main_form.h"
#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using testing::BoxState;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FormWorld;
using ::testing::IsEmpty;

// The running window before the later start: what the user and the monitor have left.
enum class Before {
  kGuarding,         // started without arguments, its monitor guarding
  kAfterAlarm,       // the monitor has raised its alarm and ended
  kHibernateTicked,  // the user has ticked "Hibernate" without restarting
  kJunkTyped,        // the user has typed "abc" into Umin, after an alarm
};

struct LaterStartCase {
  const char* name;
  Before before;
  std::vector<std::string> arguments;
  LaterStartOutcome outcome;
  std::vector<std::string> calls;  // after the window's own start-up and preparation
  const char* umin;
  const char* umindisp;
};

void PrintTo(const LaterStartCase& c, std::ostream* os) { *os << c.name; }

struct RunningWindow : FormWorld {
  explicit RunningWindow(Before before) {
    form.FormCreate({});
    switch (before) {
      case Before::kGuarding:
        break;
      case Before::kAfterAlarm:
        monitors.monitors.back()->EndGuarding();
        form.Button2.SetText("start monitoring");
        break;
      case Before::kHibernateTicked:
        form.Click("CheckBox2");
        break;
      case Before::kJunkTyped:
        monitors.monitors.back()->EndGuarding();
        form.Button2.SetText("start monitoring");
        form.Umin.SetText("abc");
        break;
    }
    prepared = calls->Calls().size();
  }
  std::vector<std::string> CallsSincePrepared() const {
    const std::vector<std::string> all = calls->Calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(prepared), all.end()};
  }
  size_t prepared = 0;
};

class LaterStartTest : public ::testing::TestWithParam<LaterStartCase> {};

TEST_P(LaterStartTest, LeavesTheWindowGuardingWithTheSettingsItShows) {
  const LaterStartCase& c = GetParam();
  RunningWindow world(c.before);

  EXPECT_EQ(world.form.TakeLaterStart(c.arguments), c.outcome);

  EXPECT_THAT(world.CallsSincePrepared(), ElementsAreArray(c.calls));
  EXPECT_EQ(world.form.Umin.Text(), c.umin);
  EXPECT_EQ(world.form.Umindisp.Text(), c.umindisp);
  EXPECT_TRUE(world.form.Values().monitor->Guarding());
  EXPECT_EQ(world.form.Button2.Text(), "actualize");
}

const std::vector<std::string> kRestart{"Stop 1", "Pause 2500"};

std::vector<std::string> Restarted(const char* start) {
  std::vector<std::string> calls = kRestart;
  calls.emplace_back(start);
  return calls;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStartTest,
    ::testing::Values(
        LaterStartCase{"otherSettingsRestart",
                       Before::kGuarding,
                       {"11500", "1", "0", "0", "1"},
                       LaterStartOutcome::kRestarted,
                       Restarted("Start 11500 message force"),
                       "11500",
                       "11500"},
        LaterStartCase{"otherOptionsRestart",
                       Before::kGuarding,
                       {"9300", "0", "1", "1", "0"},
                       LaterStartOutcome::kRestarted,
                       Restarted("Start 9300 sound hibernate"),
                       "9300",
                       "9300"},
        // An invalid threshold falls back to 9300 as at start-up; the options still count.
        LaterStartCase{"invalidThresholdAsAtStartUp",
                       Before::kGuarding,
                       {"abc", "1", "1", "0", "0"},
                       LaterStartOutcome::kRestarted,
                       Restarted("Start 9300 message sound"),
                       "9300",
                       "9300"},
        // A running log is not emptied by a start that changes nothing.
        LaterStartCase{"sameSettingsChangeNothing",
                       Before::kGuarding,
                       {"9300", "1", "0", "0", "0"},
                       LaterStartOutcome::kUnchanged,
                       {},
                       "9300",
                       "9300"},
        LaterStartCase{"noArgumentsOnlyBringTheWindow",
                       Before::kGuarding,
                       {},
                       LaterStartOutcome::kUnchanged,
                       {},
                       "9300",
                       "9300"},
        // The boxes are set from their start-up states, so a box the user ticked without
        // restarting does not make the same settings look different.
        LaterStartCase{"boxesTakenFromTheirStartUpStates",
                       Before::kHibernateTicked,
                       {"9300", "1", "0", "0", "0"},
                       LaterStartOutcome::kUnchanged,
                       {},
                       "9300",
                       "9300"},
        LaterStartCase{"afterAnAlarmStartsAgain",
                       Before::kAfterAlarm,
                       {},
                       LaterStartOutcome::kStarted,
                       Restarted("Start 9300 message"),
                       "9300",
                       "9300"},
        LaterStartCase{"afterAnAlarmWithTheSameSettings",
                       Before::kAfterAlarm,
                       {"9300", "1", "0", "0", "0"},
                       LaterStartOutcome::kStarted,
                       Restarted("Start 9300 message"),
                       "9300",
                       "9300"},
        LaterStartCase{"afterAnAlarmWithOtherSettings",
                       Before::kAfterAlarm,
                       {"11500", "1", "0", "0", "1"},
                       LaterStartOutcome::kRestarted,
                       Restarted("Start 11500 message force"),
                       "11500",
                       "11500"},
        // A threshold half typed into the window does not keep the battery unguarded.
        LaterStartCase{"junkInUminGivesWayToTheLastThreshold",
                       Before::kJunkTyped,
                       {},
                       LaterStartOutcome::kStarted,
                       Restarted("Start 9300 message"),
                       "9300",
                       "9300"}),
    [](const ::testing::TestParamInfo<LaterStartCase>& case_info) { return case_info.param.name; });

TEST(LaterStartTest, TheBoxesEndAsTheyWouldAtStartUp) {
  RunningWindow world(Before::kHibernateTicked);

  world.form.TakeLaterStart({"9300", "1", "1", "1", "0"});

  EXPECT_EQ(BoxState(world.form.CheckBox4), "off disabled");
  EXPECT_EQ(BoxState(world.form.CheckBox1), "on disabled");
  EXPECT_EQ(BoxState(world.form.CheckBox2), "on disabled");
  EXPECT_EQ(BoxState(world.form.CheckBox3), "off");
}

TEST(LaterStartTest, AMonitorThatCannotStartIsReportedAndTheButtonOffersAStart) {
  RunningWindow world(Before::kAfterAlarm);
  world.monitors.failure = "'4294967295' ist kein gültiger Integerwert";

  EXPECT_EQ(world.form.TakeLaterStart({}), LaterStartOutcome::kFailed);

  EXPECT_THAT(
      world.CallsSincePrepared(),
      ElementsAre("Stop 1", "Pause 2500", "Error '4294967295' ist kein gültiger Integerwert."));
  EXPECT_EQ(world.form.Button2.Text(), "start monitoring");
  EXPECT_EQ(world.form.Values().monitor, nullptr);
}

// Sent messages and socket requests are served inside the restart's wait; a second restart
// from there would stop the monitor the first one is about to start.
TEST(LaterStartTest, OneArrivingDuringARestartLeavesItToTheRestart) {
  RunningWindow world(Before::kGuarding);
  std::optional<LaterStartOutcome> inside;
  world.pauser.SetHook([&](int, int32_t) {
    if (!inside) inside = world.form.TakeLaterStart({"11500", "1", "0", "0", "0"});
  });

  world.form.Click("Button2");

  EXPECT_EQ(inside, LaterStartOutcome::kBusy);
  EXPECT_THAT(world.CallsSincePrepared(),
              ElementsAre("Stop 1", "Pause 2500", "Start 9300 message"));
}

TEST(LaterStartLineTest, SaysWhatHappened) {
  EXPECT_EQ(LaterStartLine(LaterStartOutcome::kRestarted),
            "Cellwarden is already running; it now guards with the settings given");
  EXPECT_EQ(LaterStartLine(LaterStartOutcome::kStarted),
            "Cellwarden is already running; it was not guarding and now guards again");
  EXPECT_EQ(LaterStartLine(LaterStartOutcome::kUnchanged),
            "Cellwarden is already running and guarding; its window was brought to the front");
}

}  // namespace
}  // namespace cellwarden::ui
