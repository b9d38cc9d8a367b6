// SPDX-License-Identifier: MIT
#include "ui/form/tray_icon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using testing::CallLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::RecordingTrayActions;

enum class Event {
  kFirstShown,
  kMinimized,
  kLeftClick,
  kRightClick,
  kMiddleClick,
  kTaskbarCreated,
  kShownAgain,
  kBringBack,
  kDestroyed
};

// A tray icon set up as start-up sets it up, with a recorder of what it has the view do.
struct Tray {
  Tray() {
    icon.SetHint("Cellwarden");
    icon.SetMinimizeToTray(true);
    icon.SetShowformOnTrayIconClick(true);
    icon.SetPersistenttrayIcon(false);
  }

  void Run(Event event) {
    switch (event) {
      case Event::kFirstShown:
        return icon.WindowShownFirstTime();
      case Event::kMinimized:
        return icon.ApplicationMinimized();
      case Event::kLeftClick:
        return icon.IconClicked(MouseButton::kLeft);
      case Event::kRightClick:
        return icon.IconClicked(MouseButton::kRight);
      case Event::kMiddleClick:
        return icon.IconClicked(MouseButton::kMiddle);
      case Event::kTaskbarCreated:
        return icon.TaskbarCreated();
      case Event::kShownAgain:
        return icon.WindowShownAgain();
      case Event::kBringBack:
        return icon.BringBack();
      case Event::kDestroyed:
        return icon.WindowDestroyed();
    }
  }

  std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
  RecordingTrayActions actions{calls};
  CoolTrayIcon icon{actions};
};

const std::vector<std::string> kToTray{"HideMainWindow", "HideTaskbarEntry", "AddIcon Cellwarden"};
const std::vector<std::string> kBack{"RestoreApplication", "NormalizeWindowIfMinimized",
                                     "ShowMainWindow", "BringToFront", "RemoveIcon"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

struct TrayCase {
  const char* name;
  std::vector<Event> events;  // after the first showing at start-up
  std::vector<std::string> actions;
  TrayState state;
  bool icon_present;
};

class TrayTransitionTest : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TrayTransitionTest, CarriesOutEachTransitionsActionsInOrder) {
  const TrayCase& c = GetParam();
  Tray tray;
  tray.Run(Event::kFirstShown);
  for (Event event : c.events) tray.Run(event);

  EXPECT_THAT(tray.calls->Calls(), ElementsAreArray(Join({{"BringToFront"}, c.actions})));
  EXPECT_EQ(tray.icon.State(), c.state);
  EXPECT_EQ(tray.icon.IconPresent(), c.icon_present);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, TrayTransitionTest,
    ::testing::Values(
        TrayCase{"Shown", {}, {}, TrayState::kShown, false},
        TrayCase{"Minimized", {Event::kMinimized}, kToTray, TrayState::kInTray, true},
        TrayCase{"LeftClickBringsItBack",
                 {Event::kMinimized, Event::kLeftClick},
                 Join({kToTray, kBack}),
                 TrayState::kShown,
                 false},
        TrayCase{"MinimizedAgain",
                 {Event::kMinimized, Event::kLeftClick, Event::kMinimized},
                 Join({kToTray, kBack, kToTray}),
                 TrayState::kInTray,
                 true},
        TrayCase{"DoubleClickActsOnce",
                 {Event::kMinimized, Event::kLeftClick, Event::kLeftClick},
                 Join({kToTray, kBack}),
                 TrayState::kShown,
                 false},
        TrayCase{"OtherButtonsDoNothing",
                 {Event::kMinimized, Event::kRightClick, Event::kMiddleClick},
                 kToTray,
                 TrayState::kInTray,
                 true},
        TrayCase{"NewTaskbarInTrayAddsTheIconAgain",
                 {Event::kMinimized, Event::kTaskbarCreated},
                 Join({kToTray, {"AddIcon Cellwarden"}}),
                 TrayState::kInTray,
                 true},
        TrayCase{
            "NewTaskbarWhileShownAddsNothing",
            {Event::kTaskbarCreated, Event::kMinimized, Event::kLeftClick, Event::kTaskbarCreated},
            Join({kToTray, kBack}),
            TrayState::kShown,
            false},
        TrayCase{"ShownByAnotherRoute",
                 {Event::kMinimized, Event::kShownAgain},
                 Join({kToTray, {"RemoveIcon", "BringToFront"}}),
                 TrayState::kShown,
                 false},
        TrayCase{
            "ShownAgainWhileShownDoesNothing", {Event::kShownAgain}, {}, TrayState::kShown, false},
        TrayCase{"MinimizedTwiceAddsOneIcon",
                 {Event::kMinimized, Event::kMinimized},
                 kToTray,
                 TrayState::kInTray,
                 true},
        // Another start of the program brings the window back from wherever it is.
        TrayCase{"AnotherStartBringsItBackFromTheTray",
                 {Event::kMinimized, Event::kBringBack},
                 Join({kToTray, kBack}),
                 TrayState::kShown,
                 false},
        TrayCase{"AnotherStartWhileShown",
                 {Event::kBringBack},
                 {"NormalizeWindowIfMinimized", "BringToFront"},
                 TrayState::kShown,
                 false},
        TrayCase{"AnotherStartAtTheEndDoesNothing",
                 {Event::kDestroyed, Event::kBringBack},
                 {},
                 TrayState::kEnd,
                 false},
        TrayCase{"DestroyedInTrayRemovesTheIcon",
                 {Event::kMinimized, Event::kDestroyed},
                 Join({kToTray, {"RemoveIcon"}}),
                 TrayState::kEnd,
                 false},
        TrayCase{"DestroyedWhileShown", {Event::kDestroyed}, {}, TrayState::kEnd, false}),
    [](const ::testing::TestParamInfo<TrayCase>& param) { return param.param.name; });

TEST(TrayIconTest, StartUpSettingsAddNoIconAndAStartMinimisedGoesStraightToTheTray) {
  Tray tray;
  EXPECT_THAT(tray.calls->Calls(), IsEmpty());
  EXPECT_EQ(tray.icon.State(), TrayState::kStart);

  tray.Run(Event::kFirstShown);
  tray.Run(Event::kMinimized);
  EXPECT_THAT(tray.calls->Calls(), ElementsAreArray(Join({{"BringToFront"}, kToTray})));
}

TEST(TrayIconTest, TheTooltipIsTheHintCutTo127Characters) {
  Tray tray;
  tray.Run(Event::kMinimized);

  const std::string long_hint(200, 'h');
  tray.icon.SetHint(long_hint);

  EXPECT_EQ(tray.icon.Tooltip(), long_hint.substr(0, 127));
  EXPECT_EQ(tray.calls->Calls().back(), "ModifyIcon " + long_hint.substr(0, 127));
}

TEST(TrayIconTest, APersistentIconComesAndGoesWithTheSetting) {
  Tray tray;
  tray.icon.SetPersistenttrayIcon(true);
  tray.Run(Event::kMinimized);  // the icon is there already
  tray.Run(Event::kLeftClick);  // and stays
  tray.Run(Event::kTaskbarCreated);
  tray.icon.SetPersistenttrayIcon(false);

  EXPECT_THAT(tray.calls->Calls(),
              ElementsAre("AddIcon Cellwarden", "HideMainWindow", "HideTaskbarEntry",
                          "RestoreApplication", "NormalizeWindowIfMinimized", "ShowMainWindow",
                          "BringToFront", "AddIcon Cellwarden", "RemoveIcon"));
}

// A window hidden with an icon nobody can see would leave the guard running out of reach.
TEST(TrayIconTest, WithoutATrayHostTheWindowStaysMinimisedUntilOneComes) {
  Tray tray;
  tray.actions.tray_host = false;
  tray.Run(Event::kFirstShown);
  tray.Run(Event::kMinimized);
  EXPECT_THAT(tray.calls->Calls(), ElementsAre("BringToFront"));
  EXPECT_EQ(tray.icon.State(), TrayState::kShown);
  EXPECT_FALSE(tray.icon.IconPresent());

  tray.actions.tray_host = true;
  tray.Run(Event::kMinimized);
  EXPECT_THAT(tray.calls->Calls(), ElementsAreArray(Join({{"BringToFront"}, kToTray})));
  EXPECT_EQ(tray.icon.State(), TrayState::kInTray);
}

TEST(TrayIconTest, WithoutMinimizeToTrayAMinimisedWindowStaysOutOfTheTray) {
  auto calls = std::make_shared<CallLog>();
  RecordingTrayActions recorder{calls};
  CoolTrayIcon icon{recorder};
  icon.SetPersistenttrayIcon(false);
  icon.WindowShownFirstTime();
  icon.ApplicationMinimized();
  EXPECT_THAT(calls->Calls(), ElementsAre("BringToFront"));
  EXPECT_EQ(icon.State(), TrayState::kShown);
}

}  // namespace
}  // namespace cellwarden::ui
