// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "monitor/base/time_format_fields.h"

namespace cellwarden {

// Reads a Windows time format picture such as "h:mm:ss tt" (LOCALE_STIMEFORMAT): "h" or "H" for
// a 12- or 24-hour clock, doubled for a leading zero, "t" or "tt" for the designator, text in
// single quotes taken as it stands. Empty when the picture has no hour field.
std::optional<TimeFormatFields> ReadTimePicture(std::string_view picture);

}  // namespace cellwarden
