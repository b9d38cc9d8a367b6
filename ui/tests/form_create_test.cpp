// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using testing::BoxState;
using ::testing::ElementsAre;
using testing::FormWorld;

struct StartCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string umin;  // the threshold as `Umin` and `Umindisp` show it
  // "Message", "Sound", "Hibernate", "Force" as they end up, which is also what the first
  // monitor runs with
  std::vector<std::string> boxes;
};

class FormCreateTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FormCreateTest, SetsThresholdAndBoxesThenStartsTheFirstMonitorWithThem) {
  const StartCase& c = GetParam();
  FormWorld world;

  world.form.FormCreate(c.arguments);

  TForm1& form = world.form;
  EXPECT_EQ(form.Umin.Text(), c.umin);
  EXPECT_EQ(form.Umindisp.Text(), c.umin);
  EXPECT_EQ(std::to_string(form.Values().threshold), c.umin);
  EXPECT_THAT((std::vector{BoxState(form.CheckBox4), BoxState(form.CheckBox1),
                           BoxState(form.CheckBox2), BoxState(form.CheckBox3)}),
              ::testing::ElementsAreArray(c.boxes));
  EXPECT_EQ(BoxState(form.logbox), "off");

  ASSERT_EQ(world.monitors.started.size(), 1u);
  const MonitorSettings& first = world.monitors.started[0];
  EXPECT_EQ(std::to_string(first.threshold_mv), c.umin);
  EXPECT_EQ(first.message, form.CheckBox4.Checked());
  EXPECT_EQ(first.sound, form.CheckBox1.Checked());
  EXPECT_EQ(first.hibernate, form.CheckBox2.Checked());
  EXPECT_EQ(first.force, form.CheckBox3.Checked());
  EXPECT_FALSE(first.log);
  EXPECT_EQ(form.Values().message, form.CheckBox4.Checked() ? 1 : 0);
}

const std::vector<std::string> kDefaults{"on", "off", "off", "off"};
const std::vector<std::string> kAllOff{"off", "off", "off", "off"};

// The threshold argument with every option 0: all four boxes end up off.
StartCase ThresholdOnly(const char* name, const char* threshold, const char* umin) {
  return StartCase{name, {threshold, "0", "0", "0", "0"}, umin, kAllOff};
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, FormCreateTest,
    ::testing::Values(
        StartCase{"NoArguments", {}, "9300", kDefaults},
        StartCase{"FourArguments", {"10000", "1", "1", "1"}, "9300", kDefaults},
        StartCase{"SixArguments", {"10000", "0", "1", "0", "1", "1"}, "9300", kDefaults},
        // Arguments 2 to 4 through the interlocks, Force 1 or 0.
        StartCase{"AllOptions",
                  {"10000", "1", "1", "1", "1"},
                  "10000",
                  {"off disabled", "on disabled", "on disabled", "on"}},
        StartCase{"MessageSound",
                  {"10000", "1", "1", "0", "0"},
                  "10000",
                  {"on", "on", "off disabled", "off"}},
        StartCase{"MessageHibernate",
                  {"10000", "1", "0", "1", "0"},
                  "10000",
                  {"off disabled", "off disabled", "on", "off"}},
        StartCase{
            "MessageOnly", {"10000", "1", "0", "0", "0"}, "10000", {"on", "off", "off", "off"}},
        StartCase{"SoundHibernate",
                  {"10000", "0", "1", "1", "0"},
                  "10000",
                  {"off disabled", "on disabled", "on disabled", "off"}},
        StartCase{"SoundOnly",
                  {"10000", "0", "1", "0", "1"},
                  "10000",
                  {"off", "on", "off disabled", "on"}},
        StartCase{"HibernateOnly",
                  {"10000", "0", "0", "1", "0"},
                  "10000",
                  {"off disabled", "off disabled", "on", "off"}},
        ThresholdOnly("NoOptions", "10000", "10000"),
        // Thresholds.
        StartCase{
            "InvalidThreshold", {"abc", "1", "0", "0", "0"}, "9300", {"on", "off", "off", "off"}},
        ThresholdOnly("NegativeThreshold", "-5", "9300"),
        ThresholdOnly("ThresholdOutOfRange", "2147483648", "9300"),
        ThresholdOnly("HexadecimalThreshold", "$2710", "10000"),
        ThresholdOnly("PrefixedHexadecimalThreshold", "0x2710", "10000"),
        ThresholdOnly("PlusSignedThreshold", "+9000", "9000"),
        ThresholdOnly("ZeroPaddedThreshold", "0009000", "9000"),
        ThresholdOnly("ZeroThreshold", "0", "0"),
        // Option arguments: the many ways of writing 1, and texts that are no integer.
        StartCase{"OneWrittenOtherwise",
                  {"9300", "+1", "0001", "  1", "$1"},
                  "9300",
                  {"off disabled", "on disabled", "on disabled", "on"}},
        StartCase{"OneInHexadecimal",
                  {"9300", "0x1", "x1", "0", "X1"},
                  "9300",
                  {"on", "on", "off disabled", "on"}},
        StartCase{
            "OtherIntegersAndNoIntegers", {"9300", "2", "1.0", "1 ", "yes"}, "9300", kAllOff}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return param.param.name; });

TEST(FormCreateTest, EndsWithTheIndicatorCheckedAndLockedAndNoTrayIcon) {
  FormWorld world;
  world.form.FormCreate({});

  EXPECT_EQ(BoxState(world.form.RadioButton1), "on disabled");
  EXPECT_EQ(BoxState(world.form.RadioButton2), "off disabled");
  EXPECT_EQ(world.form.Button2.Text(), "actualize");
  ASSERT_NE(world.form.TrayIcon(), nullptr);
  EXPECT_FALSE(world.form.TrayIcon()->IconPresent());
  EXPECT_EQ(world.form.TrayIcon()->Tooltip(), "Cellwarden");
  EXPECT_THAT(world.calls->Calls(), ElementsAre("Start 9300 message"));
}

TEST(FormCreateTest, AFirstMonitorThatCannotStartIsReportedAndLeavesTheIndicatorOpen) {
  FormWorld world;
  world.monitors.failure = "Gleitkommadivision durch Null";

  world.form.FormCreate({});

  EXPECT_THAT(world.calls->Calls(), ElementsAre("Error Gleitkommadivision durch Null."));
  EXPECT_EQ(BoxState(world.form.RadioButton1), "off");
  EXPECT_EQ(BoxState(world.form.RadioButton2), "off");
  EXPECT_EQ(world.form.Umindisp.Text(), "9300");
  ASSERT_NE(world.form.TrayIcon(), nullptr);

  // The start button starts one later.
  world.monitors.failure.clear();
  world.form.Click("Button2");
  EXPECT_THAT(world.calls->Calls(), ElementsAre("Error Gleitkommadivision durch Null.",
                                                "Pause 2500", "Start 9300 message"));
  EXPECT_EQ(BoxState(world.form.RadioButton1), "on");
}

}  // namespace
}  // namespace cellwarden::ui
