// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "monitor/base/regional_settings.h"

namespace cellwarden {

// The nl_langinfo items of a POSIX locale that the regional settings come from.
struct LanginfoTexts {
  std::string time_format;        // T_FMT
  std::string am_pm_time_format;  // T_FMT_AMPM
  std::string am;                 // AM_STR
  std::string pm;                 // PM_STR
  std::string radix;              // RADIXCHAR
};

// A format without an hour field leaves the clock as the C locale has it.
RegionalSettings RegionalSettingsFromLanginfo(const LanginfoTexts& texts);

}  // namespace cellwarden
