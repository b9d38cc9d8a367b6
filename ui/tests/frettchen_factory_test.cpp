// SPDX-License-Identifier: MIT
#include "ui/program/frettchen_factory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fake_world.h"
#include "testing/fakes.h"
#include "ui/form/main_form.h"
#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAre;
using testing::FormWorld;

// With the real monitor: the window's labels are the ones the monitor writes.
TEST(FrettchenFactoryTest, TheFirstMonitorFillsTheWindowsLabelsAndRaisesItsAlarm) {
  cellwarden::testing::FakeWorld monitor_world;
  monitor_world.battery->Change([](cellwarden::testing::FakeBattery& b) { b.voltages = {9000}; });
  FrettchenFactory monitors(monitor_world.Services());
  FormWorld world;
  TForm1 form({monitors, *monitor_world.pauser, world.dialogs, world.tray});

  form.FormCreate({});
  EXPECT_EQ(form.Label5.Text(), "41340 mWh - 86.12%");  // filled before the thread runs

  monitor_world.RunUntilEnded(
      static_cast<const FrettchenMonitor&>(*form.Values().monitor).frettchen());
  EXPECT_EQ(form.current.Text(), "9000");
  EXPECT_EQ(form.Button2.Text(), "start monitoring");
  EXPECT_THAT(monitor_world.calls->Calls(),
              ElementsAre("Pause 1000",
                          "Message connect immediately to AC-Power or battery will be damaged"));
}

}  // namespace
}  // namespace cellwarden::ui
