// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace cellwarden {

// What a long time format says about the parts of a time that the program shows.
struct TimeFormatFields {
  bool twelve_hour_clock = false;
  bool leading_zero_hours = true;
  std::string time_separator;            // the text between the hour and the minute field
  std::optional<bool> designator_first;  // empty when the format shows no AM/PM designator
  bool lower_case_designators = false;   // strftime's %P
};

}  // namespace cellwarden
