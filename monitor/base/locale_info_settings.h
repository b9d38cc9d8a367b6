// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "monitor/base/regional_settings.h"

namespace cellwarden {

// The Windows locale values (GetLocaleInfoA) that the regional settings come from.
struct LocaleInfoTexts {
  std::string long_time_format;     // LOCALE_STIMEFORMAT
  std::string clock;                // LOCALE_ITIME: "0" 12-hour, "1" 24-hour
  std::string hour_leading_zero;    // LOCALE_ITLZERO: "1" for a leading zero
  std::string am;                   // LOCALE_S1159
  std::string pm;                   // LOCALE_S2359
  std::string designator_position;  // LOCALE_ITIMEMARKPOSN: "1" for before the time
  std::string time_separator;       // LOCALE_STIME
  std::string decimal_separator;    // LOCALE_SDECIMAL
};

// The long time format is what the user edits and what Windows itself formats times with, so
// it wins; the older single values stand in for what it does not say.
RegionalSettings RegionalSettingsFromLocaleInfo(const LocaleInfoTexts& texts);

}  // namespace cellwarden
