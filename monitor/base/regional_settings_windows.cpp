// SPDX-License-Identifier: MIT
#include <windows.h>

#include "monitor/base/first_character_windows.h"
#include "monitor/base/locale_info_settings.h"
#include "monitor/base/regional_settings.h"

namespace cellwarden {
namespace {

// One value of the user's locale in the ANSI code page; empty when Windows has none.
std::string LocaleText(LCTYPE type) {
  char buffer[128];
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
}

}  // namespace

RegionalSettings ReadRegionalSettings() {
  RegionalSettings settings =
      RegionalSettingsFromLocaleInfo({.long_time_format = LocaleText(LOCALE_STIMEFORMAT),
                                      .clock = LocaleText(LOCALE_ITIME),
                                      .hour_leading_zero = LocaleText(LOCALE_ITLZERO),
                                      .am = LocaleText(LOCALE_S1159),
                                      .pm = LocaleText(LOCALE_S2359),
                                      .designator_position = LocaleText(LOCALE_ITIMEMARKPOSN),
                                      .time_separator = LocaleText(LOCALE_STIME),
                                      .decimal_separator = LocaleText(LOCALE_SDECIMAL)});
  // GetLocaleInfoA answers in the ANSI code page.
  settings.time_separator = FirstCharacterInCodePage(settings.time_separator, GetACP());
  return settings;
}

}  // namespace cellwarden
