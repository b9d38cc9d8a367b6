// SPDX-License-Identifier: MIT
#include "monitor/base/langinfo_settings.h"

#include <gtest/gtest.h>

#include "monitor/base/duration_text.h"

namespace cellwarden {
namespace {

constexpr double kMorning = (9 * 3600 + 5 * 60 + 7) / 86400.0;  // 09:05:07
constexpr double kEvening = kMorning + 0.5;                     // 21:05:07

// Formats as glibc's locales have them, and what the Duration text then shows.
struct LanginfoCase {
  const char* name;
  LanginfoTexts texts;
  const char* morning;
  const char* evening;
  char decimal_separator;
};

class LanginfoSettingsTest : public ::testing::TestWithParam<LanginfoCase> {};

TEST_P(LanginfoSettingsTest, GiveTheLocalesTimeAndDecimalSeparator) {
  const LanginfoCase& c = GetParam();
  const RegionalSettings settings = RegionalSettingsFromLanginfo(c.texts);
  EXPECT_EQ(DurationText(kMorning, settings), c.morning);
  EXPECT_EQ(DurationText(kEvening, settings), c.evening);
  EXPECT_EQ(settings.decimal_separator, c.decimal_separator);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanginfoSettingsTest,
    ::testing::Values(
        LanginfoCase{
            "C", {"%H:%M:%S", "%I:%M:%S %p", "AM", "PM", "."}, "09:05:07", "21:05:07", '.'},
        LanginfoCase{
            "en_US", {"%r", "%I:%M:%S %p", "AM", "PM", "."}, "09:05:07 AM", "09:05:07 PM", '.'},
        LanginfoCase{"de_DE", {"%T", "", "", "", ","}, "09:05:07", "21:05:07", ','},
        // en_GB's T_FMT_AMPM: %l has no zero, %P lower-cases the designator.
        LanginfoCase{"percentR_lowerCase",
                     {"%r", "%l:%M:%S %P %Z", "AM", "PM", "."},
                     "9:05:07 am",
                     "9:05:07 pm",
                     '.'},
        // gd_GB: %r with an empty T_FMT_AMPM falls back to "%I:%M:%S %p".
        LanginfoCase{"emptyAmPmFormat", {"%r", "", "m", "f", "."}, "09:05:07 m", "09:05:07 f", '.'},
        LanginfoCase{"bg_BG", {"%k:%M:%S", "", "", "", ","}, "9:05:07", "21:05:07", ','},
        LanginfoCase{"ko_KR",
                     {"%p %I:%M:%S %Z", "%p %I:%M:%S", "AM", "PM", "."},
                     "AM 09:05:07",
                     "PM 09:05:07",
                     '.'},
        LanginfoCase{"designatorFirstNoSpace",
                     {"%p%I.%M.%S %Z", "", "AM", "PM", "."},
                     "AM 09.05.07",
                     "PM 09.05.07",
                     '.'},
        LanginfoCase{"fi_FI", {"%H.%M.%S", "", "", "", ","}, "09.05.07", "21.05.07", ','},
        LanginfoCase{
            "literalTextAround", {"kl. %H.%M %z", "", "", "", ","}, "09.05.07", "21.05.07", ','},
        LanginfoCase{
            "alternativeDigits", {"%OH:%OM:%OS", "", "", "", "."}, "09:05:07", "21:05:07", '.'},
        LanginfoCase{"percentR", {"%R", "", "", "", "."}, "09:05:07", "21:05:07", '.'},
        LanginfoCase{"ja_JP",
                     {"%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92", "", "", "", "."},
                     "09\xe6\x99\x82"
                     "05\xe6\x99\x82"
                     "07",
                     "21\xe6\x99\x82"
                     "05\xe6\x99\x82"
                     "07",
                     '.'},
        LanginfoCase{"noPaddingFlag",
                     {"%-I:%M:%S %p", "", "AM", "PM", "."},
                     "9:05:07 AM",
                     "9:05:07 PM",
                     '.'},
        LanginfoCase{
            "spacePaddingFlag", {"%_H:%M:%S", "", "", "", "."}, "9:05:07", "21:05:07", '.'},
        LanginfoCase{
            "zeroPaddingFlag", {"%0k:%M:%S", "", "", "", "."}, "09:05:07", "21:05:07", '.'},
        LanginfoCase{"swapCaseFlag",
                     {"%I:%M:%S %#p", "", "AM", "PM", "."},
                     "09:05:07 am",
                     "09:05:07 pm",
                     '.'},
        // An AM/PM field makes a 12-hour clock even beside %H.
        LanginfoCase{"designatorBesideH",
                     {"%H:%M:%S %p", "", "AM", "PM", "."},
                     "09:05:07 AM",
                     "09:05:07 PM",
                     '.'},
        LanginfoCase{
            "percentPercentIsText", {"%H%%%M%%%S", "", "", "", "."}, "09%05%07", "21%05%07", '.'},
        // No hour field, or one that only refers to itself: the C locale's clock.
        LanginfoCase{"noHourField", {"", "", "", "", "."}, "09:05:07", "21:05:07", '.'},
        LanginfoCase{"selfReference", {"%X", "", "", "", "."}, "09:05:07", "21:05:07", '.'},
        // ps_AF's radix is U+066B, two bytes in UTF-8: one of them would be a broken character.
        LanginfoCase{
            "multiByteRadix", {"%H:%M:%S", "", "", "", "\xd9\xab"}, "09:05:07", "21:05:07", '.'}),
    [](const ::testing::TestParamInfo<LanginfoCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
