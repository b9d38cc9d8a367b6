// SPDX-License-Identifier: MIT
#include "monitor/base/langinfo_settings.h"

#include "monitor/base/strftime_time_format.h"

namespace cellwarden {
namespace {

// %P lowers the designator as strftime does; only ASCII letters change, so UTF-8 stays whole.
std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

RegionalSettings RegionalSettingsFromLanginfo(const LanginfoTexts& texts) {
  RegionalSettings settings;
  bool lower_case = false;
  if (const auto fields = ReadStrftimeTimeFormat(texts.time_format, texts.am_pm_time_format)) {
    settings.twelve_hour_clock = fields->twelve_hour_clock;
    settings.leading_zero_hours = fields->leading_zero_hours;
    settings.time_separator = fields->time_separator;
    settings.designator_first = fields->designator_first.value_or(false);
    lower_case = fields->lower_case_designators;
  }
  settings.am_designator = lower_case ? LowerCase(texts.am) : texts.am;
  settings.pm_designator = lower_case ? LowerCase(texts.pm) : texts.pm;
  // The separator is one byte; a multi-byte radix (ps_AF's U+066B) would be cut into a broken
  // character, so such a locale keeps the point.
  const unsigned char radix = texts.radix.empty() ? 0 : static_cast<unsigned char>(texts.radix[0]);
  if (radix > 0 && radix < 0x80) settings.decimal_separator = static_cast<char>(radix);
  return settings;
}

}  // namespace cellwarden
