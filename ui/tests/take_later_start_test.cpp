// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/main_form.h"
#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAreArray;
using testing::FormWorld;

// Checks what a running form does when a later start hands it arguments: leave its monitor alone,
// restart it, or start one again after an alarm has ended it. Each table row creates a form with
// its first arguments, optionally stops the monitor, then passes on the later arguments and
// compares the outcome, the calls logged since and the threshold shown. Two more tests cover a
// monitor that fails to start and a later start that arrives while a restart is still pausing.
const std::vector<std::string> kMenu{};  // a start from the menu brings no arguments
// The first string is the threshold; the others switch message, sound, hibernate and force on or
// off, in that order. So {"9300", "0", "1", "0", "1"} is logged as "Start 9300 sound force".
const std::vector<std::string> kDefault{"9300", "1", "0", "0",
                                        "0"};  // what a start without any runs

struct LaterStartCase {
  const char* name;
  std::vector<std::string> first;  // the running window's arguments
  bool after_alarm;                // its monitor has raised its alarm and ended
  std::vector<std::string> later;
  // After an alarm, kStarted means that the same settings run again, while other settings give
  // kRestarted whether or not a monitor was still guarding.
  LaterStartOutcome outcome;
  std::vector<std::string> calls;  // of the later start
  const char* umindisp;
};

class TakeLaterStartTest : public ::testing::TestWithParam<LaterStartCase> {};

TEST_P(TakeLaterStartTest, RestartsOnlyForOtherSettingsOrWhenNoMonitorGuards) {
  const LaterStartCase& c = GetParam();
  FormWorld world;
  world.form.FormCreate(c.first);
  // Stops the monitor directly and not through the form, so the form still holds a monitor, but
  // one that no longer guards.
  if (c.after_alarm) world.form.Values().monitor->RequestStop();
  // Counted after the set-up, so the calls made by FormCreate and by the stop above stay out of
  // the comparison.
  const size_t before = world.calls->Calls().size();

  EXPECT_EQ(world.form.TakeLaterStart(c.later), c.outcome);

  // Kept in one variable so that both iterators below come from the same vector.
  const std::vector<std::string> all = world.calls->Calls();
  EXPECT_THAT(
      std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
      ElementsAreArray(c.calls));
  // Both fields must show the threshold now in force, which is the old one when the later start
  // changed nothing.
  EXPECT_EQ(world.form.Umindisp.Text(), c.umindisp);
  EXPECT_EQ(world.form.Umin.Text(), c.umindisp);
}

// A restart is logged as a stop, a pause of 2500 and a start, and an empty list means the monitor
// was not touched. Four arguments are one short of a full set, so they count as none, and the
// 11500 among them is ignored. A menu start after an alarm resumes the window's own settings:
// 11000 stays and does not fall back to the default 9300.
INSTANTIATE_TEST_SUITE_P(
    Starts, TakeLaterStartTest,
    ::testing::Values(
        LaterStartCase{"OtherThreshold",
                       kMenu,
                       false,
                       {"11500", "1", "0", "0", "0"},
                       LaterStartOutcome::kRestarted,
                       {"Stop 1", "Pause 2500", "Start 11500 message"},
                       "11500"},
        LaterStartCase{"OtherOptions",
                       kDefault,
                       false,
                       {"9300", "0", "1", "0", "1"},
                       LaterStartOutcome::kRestarted,
                       {"Stop 1", "Pause 2500", "Start 9300 sound force"},
                       "9300"},
        LaterStartCase{
            "SameSettings", kDefault, false, kDefault, LaterStartOutcome::kUnchanged, {}, "9300"},
        LaterStartCase{
            "FromTheMenu", kDefault, false, kMenu, LaterStartOutcome::kUnchanged, {}, "9300"},
        LaterStartCase{"FourArgumentsAreNoSettings",
                       kDefault,
                       false,
                       {"11500", "1", "0", "0"},
                       LaterStartOutcome::kUnchanged,
                       {},
                       "9300"},
        LaterStartCase{"FromTheMenuAfterAnAlarm",
                       {"11000", "1", "0", "0", "0"},
                       true,
                       kMenu,
                       LaterStartOutcome::kStarted,
                       {"Stop 1", "Pause 2500", "Start 11000 message"},
                       "11000"},
        LaterStartCase{"SameSettingsAfterAnAlarm",
                       kDefault,
                       true,
                       kDefault,
                       LaterStartOutcome::kStarted,
                       {"Stop 1", "Pause 2500", "Start 9300 message"},
                       "9300"},
        LaterStartCase{"OtherSettingsAfterAnAlarm",
                       kDefault,
                       true,
                       {"12000", "0", "0", "1", "1"},
                       LaterStartOutcome::kRestarted,
                       {"Stop 1", "Pause 2500", "Start 12000 hibernate force"},
                       "12000"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TakeLaterStartFailureTest, AMonitorThatCannotStartIsReportedAndSaidSo) {
  FormWorld world;
  world.form.FormCreate({});
  // Set only after FormCreate, so that the first monitor starts normally and just the restart
  // fails.
  world.monitors.failure = "no capacity";
  EXPECT_EQ(world.form.TakeLaterStart({"11500", "1", "0", "0", "0"}), LaterStartOutcome::kFailed);
  EXPECT_EQ(world.calls->Calls().back(), "Error no capacity.");
  // The caption offers to start again, since the old monitor is stopped and no new one took its
  // place.
  EXPECT_EQ(world.form.Button2.Text(), "start monitoring");
}

// Requests are served inside the restart's wait too; the restart under way leaves a guard.
TEST(TakeLaterStartBusyTest, ALaterStartDuringARestartIsTakenAsBusy) {
  FormWorld world;
  world.form.FormCreate({});
  std::optional<LaterStartOutcome> inner;
  world.pauser.SetHook([&](int, int32_t) {
    // The pauser calls this hook during the restart's wait, so the inner start enters the form
    // while the outer call is still running. Once an answer is stored, further pauses send no more
    // starts.
    if (!inner) inner = world.form.TakeLaterStart({"12000", "1", "0", "0", "0"});
  });
  EXPECT_EQ(world.form.TakeLaterStart({"11500", "1", "0", "0", "0"}),
            LaterStartOutcome::kRestarted);
  // An empty optional equals no outcome, so this also fails if the hook never ran.
  EXPECT_EQ(inner, LaterStartOutcome::kBusy);
  // The outer start's threshold wins; the 12000 of the busy start must leave no trace.
  EXPECT_EQ(world.form.Values().threshold, 11500);
}

}  // namespace
}  // namespace cellwarden::ui
