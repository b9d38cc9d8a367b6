// SPDX-License-Identifier: MIT
#include "monitor/base/locale_info_settings.h"

#include "monitor/base/time_picture.h"

namespace cellwarden {

RegionalSettings RegionalSettingsFromLocaleInfo(const LocaleInfoTexts& texts) {
  RegionalSettings settings;
  const bool designator_first = texts.designator_position == "1";
  if (const auto fields = ReadTimePicture(texts.long_time_format)) {
    settings.twelve_hour_clock = fields->twelve_hour_clock;
    settings.leading_zero_hours = fields->leading_zero_hours;
    settings.time_separator = fields->time_separator;
    settings.designator_first = fields->designator_first.value_or(designator_first);
  } else {
    // A value that could not be read keeps its default.
    if (!texts.clock.empty()) settings.twelve_hour_clock = texts.clock == "0";
    if (!texts.hour_leading_zero.empty()) {
      settings.leading_zero_hours = texts.hour_leading_zero == "1";
    }
    if (!texts.time_separator.empty()) settings.time_separator = texts.time_separator;
    settings.designator_first = designator_first;
  }
  settings.am_designator = texts.am;
  settings.pm_designator = texts.pm;
  if (!texts.decimal_separator.empty()) settings.decimal_separator = texts.decimal_separator[0];
  return settings;
}

}  // namespace cellwarden
