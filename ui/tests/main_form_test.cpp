// SPDX-License-Identifier: MIT
#include "ui/form/main_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using testing::BoxState;
using ::testing::ElementsAre;
using testing::FormWorld;
using ::testing::IsEmpty;

// A window after start-up without arguments, with the log of start-up cleared.
struct StartedForm : FormWorld {
  StartedForm() {
    form.FormCreate({});
    started = calls->Calls().size();
  }
  std::vector<std::string> CallsSinceStart() const {
    const std::vector<std::string> all = calls->Calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(started), all.end()};
  }
  size_t started = 0;
};

TEST(Button2ClickTest, StopsWaitsFlipsTheIndicatorAndStartsANewMonitor) {
  StartedForm world;
  world.form.Umin.SetText("11000");

  world.form.Button2Click();
  EXPECT_THAT(world.CallsSinceStart(), ElementsAre("Stop 1", "Pause 2500", "Start 11000 message"));
  EXPECT_EQ(BoxState(world.form.RadioButton1), "off disabled");
  EXPECT_EQ(BoxState(world.form.RadioButton2), "on disabled");
  EXPECT_EQ(world.form.Umindisp.Text(), "11000");

  // The stop goes to the monitor started last, and the indicator comes back.
  world.form.Button2Click();
  EXPECT_THAT(world.CallsSinceStart(), ElementsAre("Stop 1", "Pause 2500", "Start 11000 message",
                                                   "Stop 2", "Pause 2500", "Start 11000 message"));
  EXPECT_EQ(BoxState(world.form.RadioButton1), "on disabled");
  EXPECT_EQ(BoxState(world.form.RadioButton2), "off disabled");
}

TEST(Button2ClickTest, AfterAnAlarmStartsANewMonitorAndPutsTheCaptionBack) {
  StartedForm world;
  world.form.Button2.SetText("start monitoring");  // as the alarm leaves it

  world.form.Click("Button2");

  EXPECT_THAT(world.CallsSinceStart(), ElementsAre("Stop 1", "Pause 2500", "Start 9300 message"));
  EXPECT_EQ(world.form.Button2.Text(), "actualize");
}

TEST(Button2ClickTest, HandsTheMonitorWhatTheBoxesShowNowAndItsOwnDisplay) {
  StartedForm world;
  TForm1& form = world.form;
  form.Click("CheckBox1");  // Sound
  form.Click("CheckBox3");  // Force
  form.Click("logbox");
  form.Click("CheckBox4");  // Message off

  form.Button2Click();

  EXPECT_THAT(world.CallsSinceStart(),
              ElementsAre("Stop 1", "Pause 2500", "Start 9300 sound force log"));
  EXPECT_EQ(form.Values().message, 0);
  EXPECT_EQ(form.Values().sound, 1);
  EXPECT_EQ(form.Values().hibernate, 0);
  EXPECT_EQ(form.Values().force, 1);
  const MonitorDisplay& display = world.monitors.last_display;
  EXPECT_EQ(display.current, &form.current);
  EXPECT_EQ(display.label5, &form.Label5);
  EXPECT_EQ(display.timeleft, &form.timeleft);
  EXPECT_EQ(display.button2, &form.Button2);
}

struct WrongThresholdCase {
  const char* umin;
  const char* message;
};

class WrongThresholdTest : public ::testing::TestWithParam<WrongThresholdCase> {};

// The running monitor goes on with the threshold that Umindisp shows; nothing is restarted.
TEST_P(WrongThresholdTest, IsAnsweredWithAMessageAndKeepsTheRunningGuard) {
  StartedForm world;
  world.form.Umin.SetText(GetParam().umin);

  world.form.Button2Click();

  EXPECT_THAT(world.CallsSinceStart(), ElementsAre(std::string("Message ") + GetParam().message));
  EXPECT_TRUE(world.form.Values().monitor->Guarding());
  EXPECT_EQ(world.form.Values().threshold, 9300);
  EXPECT_EQ(world.form.Umindisp.Text(), "9300");
  EXPECT_EQ(world.form.Button2.Text(), "actualize");
  EXPECT_EQ(BoxState(world.form.RadioButton1), "on disabled");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrongThresholdTest,
    ::testing::Values(WrongThresholdCase{"", "this is no correct voltage!"},
                      WrongThresholdCase{"abc", "this is no correct voltage!"},
                      WrongThresholdCase{"9300 ", "this is no correct voltage!"},
                      WrongThresholdCase{"-1", "this voltage seems too low!"},
                      WrongThresholdCase{"$FFFFFFFF", "this voltage seems too low!"}));

TEST(MonitoringTest, AThresholdOfZeroStartsAMonitor) {
  StartedForm world;
  world.form.Umin.SetText("0");
  world.form.monitoring();
  EXPECT_THAT(world.CallsSinceStart(), ElementsAre("Start 0 message"));
  EXPECT_EQ(world.form.Umindisp.Text(), "0");
}

// The monitor being replaced has been asked to stop, so none guards: the button says so.
TEST(MonitoringTest, AMonitorThatCannotStartIsReportedAndTheButtonOffersAStart) {
  StartedForm world;
  world.monitors.failure = "'4294967295' ist kein gültiger Integerwert";

  world.form.Button2Click();

  EXPECT_THAT(
      world.CallsSinceStart(),
      ElementsAre("Stop 1", "Pause 2500", "Error '4294967295' ist kein gültiger Integerwert."));
  EXPECT_EQ(world.form.Button2.Text(), "start monitoring");
}

TEST(ErrorReportTextTest, EndsInOneFullStop) {
  EXPECT_EQ(ErrorReportText("Ungültige Gleitkommaoperation"), "Ungültige Gleitkommaoperation.");
  EXPECT_EQ(ErrorReportText("Done."), "Done.");
  EXPECT_EQ(ErrorReportText(""), ".");
}

TEST(InterlockTest, HibernateClearsAndLocksMessageAndLocksSound) {
  StartedForm world;
  TForm1& form = world.form;

  form.Click("CheckBox2");
  EXPECT_EQ(BoxState(form.CheckBox4), "off disabled");
  EXPECT_EQ(BoxState(form.CheckBox1), "off disabled");

  form.Click("CheckBox2");
  EXPECT_EQ(BoxState(form.CheckBox4), "off");  // enabled again, but not checked again
  EXPECT_EQ(BoxState(form.CheckBox1), "off");
  EXPECT_EQ(BoxState(form.CheckBox2), "off");
}

TEST(InterlockTest, SoundLocksHibernateWhicheverBoxOfTheTwoIsClicked) {
  StartedForm world;
  TForm1& form = world.form;

  form.Click("CheckBox1");
  EXPECT_EQ(BoxState(form.CheckBox2), "off disabled");
  form.Click("CheckBox4");
  form.Click("CheckBox4");
  EXPECT_EQ(BoxState(form.CheckBox2), "off disabled");
  form.Click("CheckBox1");
  EXPECT_EQ(BoxState(form.CheckBox2), "off");
}

TEST(InterlockTest, CodeRunsTheHandlerOnlyOnAChangeAndAlsoOnADisabledBox) {
  StartedForm world;
  TForm1& form = world.form;
  form.CheckBox2.SetEnabled(false);

  form.CheckBox2.SetChecked(true);
  EXPECT_EQ(BoxState(form.CheckBox1), "off disabled");

  // The same state again runs nothing: "Message", checked by hand, stays checked.
  form.CheckBox4.SetEnabled(true);
  form.CheckBox4.SetChecked(true);
  form.CheckBox2.SetChecked(true);
  EXPECT_EQ(BoxState(form.CheckBox4), "on");
}

TEST(InterlockTest, ADisabledControlTakesNoClick) {
  StartedForm world;
  TForm1& form = world.form;
  form.Click("CheckBox1");  // locks "Hibernate"

  form.Click("CheckBox2");
  form.Click("RadioButton2");

  EXPECT_EQ(BoxState(form.CheckBox2), "off disabled");
  EXPECT_EQ(BoxState(form.RadioButton2), "off disabled");
  EXPECT_THAT(world.CallsSinceStart(), IsEmpty());
}

TEST(InterlockTest, OpenRadioButtonsExcludeEachOtherWhenClicked) {
  FormWorld world;  // not started: both open and unchecked
  world.form.Click("RadioButton2");
  world.form.Click("RadioButton1");
  EXPECT_EQ(BoxState(world.form.RadioButton1), "on");
  EXPECT_EQ(BoxState(world.form.RadioButton2), "off");
}

TEST(FormControlsTest, EveryChangeReachesTheView) {
  FormWorld world;
  int repaints = 0;
  world.form.CheckBox3.SetListener([&repaints] { ++repaints; });
  EXPECT_EQ(repaints, 1);  // the view starts from the model

  world.form.CheckBox3.SetChecked(true);
  world.form.CheckBox3.SetChecked(true);  // no change, nothing to mirror
  world.form.CheckBox3.SetEnabled(false);
  world.form.CheckBox3.SetText("Force");

  EXPECT_EQ(repaints, 4);
}

}  // namespace
}  // namespace cellwarden::ui
