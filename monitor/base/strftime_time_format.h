// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "monitor/base/time_format_fields.h"

namespace cellwarden {

// Reads a POSIX locale's time format (nl_langinfo T_FMT), expanding %r through `am_pm_format`
// (T_FMT_AMPM) and %T, %R and %X as strftime does. Empty when the format has no hour field.
std::optional<TimeFormatFields> ReadStrftimeTimeFormat(std::string_view format,
                                                       std::string_view am_pm_format);

}  // namespace cellwarden
