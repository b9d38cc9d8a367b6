// SPDX-License-Identifier: MIT
#include "monitor/base/duration_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cellwarden {
namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kMillisecond = kSecond / 1000.0;

RegionalSettings TwentyFourHour() { return {}; }

RegionalSettings UsStyle() {
  RegionalSettings s;
  s.twelve_hour_clock = true;
  s.leading_zero_hours = false;
  return s;
}

RegionalSettings DesignatorFirst() {
  RegionalSettings s = UsStyle();
  s.am_designator = "vorm.";
  s.pm_designator = "nachm.";
  s.designator_first = true;
  s.time_separator = ".";
  return s;
}

struct DurationCase {
  const char* name;
  RegionalSettings settings;
  double days;
  const char* text;
};

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, ShowsHoursMinutesSeconds) {
  const DurationCase& c = GetParam();
  EXPECT_EQ(DurationText(c.days, c.settings), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DurationTextTest,
    ::testing::Values(
        DurationCase{"zero", TwentyFourHour(), 0, "00:00:00"},
        DurationCase{"fiveMinutes", TwentyFourHour(), 300 * kSecond, "00:05:00"},
        DurationCase{"negative", TwentyFourHour(), -1.5 / 24, "01:30:00"},
        DurationCase{"wholeDaysDropped", TwentyFourHour(), 26.0 / 24, "02:00:00"},
        DurationCase{"roundsToTheMinute", TwentyFourHour(), 59.9996 * kSecond, "00:01:00"},
        DurationCase{"leftoverMillisecondsCut", TwentyFourHour(), 59.999 * kSecond, "00:00:59"},
        // 1/2048 day is exactly 42187.5 ms: a tie, which never reaches the seconds.
        DurationCase{"tie", TwentyFourHour(), 1.0 / 2048, "00:00:42"},
        // The double nearest 4999.5 ms lies just below it: 4999 ms. Rounding the product to a
        // double first makes a tie of it, and the tie goes to 5000.
        DurationCase{"productRoundedOnlyOnce", TwentyFourHour(), 0x1.e5673f1b0f979p-15, "00:00:04"},
        DurationCase{"productRoundedOnlyOnceNegative", TwentyFourHour(), -0x1.e5673f1b0f979p-15,
                     "00:00:04"},
        DurationCase{"millionDaysAndAHalf", TwentyFourHour(), 1000000.5, "12:00:00"},
        DurationCase{"hugeValueHasNoFractionOfADay", TwentyFourHour(), 1e300, "00:00:00"},
        DurationCase{"notANumber", TwentyFourHour(), std::nan(""), "00:00:00"},
        DurationCase{"tinyValue", TwentyFourHour(), 1e-300, "00:00:00"},
        DurationCase{"negativeRoundsByMagnitude", TwentyFourHour(), -999.6 * kMillisecond,
                     "00:00:01"},
        DurationCase{"lastOfTheDay", TwentyFourHour(), 86399 * kSecond, "23:59:59"},
        DurationCase{"noLeadingZero", UsStyle(), 0, "12:00:00 AM"},
        DurationCase{"usNegative", UsStyle(), -1.5 / 24, "1:30:00 AM"},
        DurationCase{"usAfternoon", UsStyle(), (13 * 60 + 5) * 60 * kSecond, "1:05:00 PM"},
        DurationCase{"usNoon", UsStyle(), 0.5, "12:00:00 PM"},
        DurationCase{"designatorFirst", DesignatorFirst(), 0.75, "nachm. 6.00.00"},
        DurationCase{"noSeparator",
                     [] {
                       RegionalSettings s;
                       s.time_separator = "";
                       return s;
                     }(),
                     3723 * kSecond, "010203"},
        // The settings hold the separator as one whole character of their code set.
        DurationCase{"multiByteSeparator",
                     [] {
                       RegionalSettings s;
                       s.time_separator = "\xe6\x99\x82";  // 時 in UTF-8
                       return s;
                     }(),
                     3723 * kSecond,
                     "01\xe6\x99\x82"
                     "02\xe6\x99\x82"
                     "03"}),
    [](const ::testing::TestParamInfo<DurationCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
