// SPDX-License-Identifier: MIT
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "monitor/base/first_character_linux.h"
#include "monitor/base/langinfo_settings.h"
#include "monitor/base/regional_settings.h"

namespace cellwarden {
namespace {

// One category of the environment's locale (LC_ALL, then LC_<category>, then LANG), or of "C"
// when the environment names a locale that is not installed. A locale object of its own leaves
// the process's global locale alone, which other threads and libraries may rely on.
class CategoryLocale {
 public:
  explicit CategoryLocale(int mask) : locale_(newlocale(mask, "", nullptr)) {
    if (locale_ == nullptr) locale_ = newlocale(mask, "C", nullptr);
  }
  ~CategoryLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  std::string Item(nl_item item) const {
    return locale_ != nullptr ? nl_langinfo_l(item, locale_)
                              : nl_langinfo_l(item, LC_GLOBAL_LOCALE);
  }

 private:
  locale_t locale_;
};

// The environment's name for a category: LC_ALL, then LC_<category>, then LANG.
const char* LocaleNameFor(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* name = getenv(variable);
    if (name != nullptr && name[0] != '\0') return name;
  }
  return "C";
}

// The code set the time texts are written in: the LC_TIME locale's, whatever LC_CTYPE says.
class TimeTextCodeSet {
 public:
  TimeTextCodeSet() : locale_(newlocale(LC_CTYPE_MASK, LocaleNameFor("LC_TIME"), nullptr)) {
    if (locale_ == nullptr) locale_ = newlocale(LC_CTYPE_MASK, "C", nullptr);
  }
  ~TimeTextCodeSet() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  TimeTextCodeSet(const TimeTextCodeSet&) = delete;
  TimeTextCodeSet& operator=(const TimeTextCodeSet&) = delete;

  std::string FirstCharacter(const std::string& text) const {
    return FirstCharacterInLocale(text, locale_ != nullptr ? locale_ : LC_GLOBAL_LOCALE);
  }

 private:
  locale_t locale_;
};

}  // namespace

// Each category falls back on its own, so a missing LC_TIME locale keeps LC_NUMERIC's comma.
RegionalSettings ReadRegionalSettings() {
  const CategoryLocale time(LC_TIME_MASK);
  const CategoryLocale numeric(LC_NUMERIC_MASK);
  RegionalSettings settings =
      RegionalSettingsFromLanginfo({.time_format = time.Item(T_FMT),
                                    .am_pm_time_format = time.Item(T_FMT_AMPM),
                                    .am = time.Item(AM_STR),
                                    .pm = time.Item(PM_STR),
                                    .radix = numeric.Item(RADIXCHAR)});
  settings.time_separator = TimeTextCodeSet().FirstCharacter(settings.time_separator);
  return settings;
}

}  // namespace cellwarden
