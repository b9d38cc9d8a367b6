// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "monitor/base/regional_settings.h"

namespace cellwarden {

// A time value in days (1.0 = one day) as hours, minutes and seconds in the long time format of
// `settings`. The magnitude is shown, whole days are dropped and leftover milliseconds are cut.
std::string DurationText(double days, const RegionalSettings& settings);

}  // namespace cellwarden
