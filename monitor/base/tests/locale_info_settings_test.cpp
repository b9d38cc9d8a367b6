// SPDX-License-Identifier: MIT
#include "monitor/base/locale_info_settings.h"

#include <gtest/gtest.h>

#include "monitor/base/duration_text.h"

namespace cellwarden {
namespace {

constexpr double kEvening = (21 * 3600 + 5 * 60 + 7) / 86400.0;  // 21:05:07

struct LocaleInfoCase {
  const char* name;
  LocaleInfoTexts texts;
  const char* evening;
  char decimal_separator;
};

class LocaleInfoSettingsTest : public ::testing::TestWithParam<LocaleInfoCase> {};

TEST_P(LocaleInfoSettingsTest, GiveTheUsersTimeAndDecimalSeparator) {
  const LocaleInfoCase& c = GetParam();
  const RegionalSettings settings = RegionalSettingsFromLocaleInfo(c.texts);
  EXPECT_EQ(DurationText(kEvening, settings), c.evening);
  EXPECT_EQ(settings.decimal_separator, c.decimal_separator);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocaleInfoSettingsTest,
    ::testing::Values(
        LocaleInfoCase{
            "enUS", {"h:mm:ss tt", "0", "0", "AM", "PM", "0", ":", "."}, "9:05:07 PM", '.'},
        LocaleInfoCase{"deDE", {"HH:mm:ss", "1", "1", "", "", "0", ":", ","}, "21:05:07", ','},
        LocaleInfoCase{
            "zhCN", {"tt h:mm:ss", "0", "0", "AM", "PM", "1", ":", "."}, "PM 9:05:07", '.'},
        // The long time format wins where the older values disagree with it.
        LocaleInfoCase{
            "formatWins", {"HH.mm.ss", "0", "0", "AM", "PM", "1", ":", "."}, "21.05.07", '.'},
        // A 12-hour format without a designator takes its place from ITIMEMARKPOSN.
        LocaleInfoCase{"positionFromMarkPosn",
                       {"hh:mm:ss", "0", "1", "AM", "PM", "1", ":", "."},
                       "PM 09:05:07",
                       '.'},
        // No readable format: the older values decide everything.
        LocaleInfoCase{"olderValues",
                       {"", "0", "1", "vorm.", "nachm.", "1", ".", ","},
                       "nachm. 09.05.07",
                       ','},
        LocaleInfoCase{"nothingAtAll", {}, "21:05:07", '.'}),
    [](const ::testing::TestParamInfo<LocaleInfoCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
