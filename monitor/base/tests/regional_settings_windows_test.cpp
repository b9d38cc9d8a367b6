// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "monitor/base/duration_text.h"
#include "monitor/base/regional_settings.h"

namespace cellwarden {
namespace {

// Windows' own rendering of a time of day in the user's long time format.
std::string WindowsTimeText(WORD hour, WORD minute, WORD second) {
  SYSTEMTIME time{};
  time.wYear = 2026;
  time.wMonth = 12;
  time.wDay = 22;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  char buffer[128];
  const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
}

// Whatever locale the user has, the Duration text of a time of day must read as Windows writes
// that time, as long as the format has no fields of other kinds.
TEST(RegionalSettingsOfTheUser, FormatTimesAsWindowsDoes) {
  const RegionalSettings settings = ReadRegionalSettings();
  for (const int hour : {0, 9, 12, 13, 23}) {
    const double days = ((hour * 60 + 5) * 60 + 7) / 86400.0;
    EXPECT_EQ(DurationText(days, settings), WindowsTimeText(static_cast<WORD>(hour), 5, 7))
        << "hour " << hour;
  }
}

// With two decimals, as the user's number format has them unless changed.
TEST(RegionalSettingsOfTheUser, TakeWindowsDecimalSeparator) {
  const RegionalSettings settings = ReadRegionalSettings();
  char buffer[32];
  ASSERT_GT(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "86.12", nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), std::string("86") + settings.decimal_separator + "12");
}

}  // namespace
}  // namespace cellwarden
