// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>

#include "battery/capacity_text.h"
#include "monitor/base/duration_text.h"
#include "monitor/base/regional_settings.h"

namespace cellwarden {
namespace {

constexpr double kAfternoon = (13 * 3600 + 5 * 60 + 9) / 86400.0;  // 13:05:09
constexpr std::array<const char*, 4> kLocaleVariables = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"};

// Sets the locale variables for one case and puts the old ones back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (size_t i = 0; i < kLocaleVariables.size(); ++i) {
      if (const char* value = getenv(kLocaleVariables[i])) saved_[i] = value;
      unsetenv(kLocaleVariables[i]);
    }
  }
  ~LocaleEnvironment() {
    for (size_t i = 0; i < kLocaleVariables.size(); ++i) {
      if (saved_[i]) {
        setenv(kLocaleVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kLocaleVariables[i]);
      }
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  static void Set(const char* variable, const char* value) {
    if (value != nullptr) setenv(variable, value, 1);
  }

 private:
  std::array<std::optional<std::string>, kLocaleVariables.size()> saved_;
};

bool Installed(const char* name) {
  locale_t locale = newlocale(LC_TIME_MASK, name, nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

struct EnvironmentCase {
  const char* name;
  const char* lc_all;
  const char* lc_time;
  const char* lc_numeric;
  const char* lang;
  const char* afternoon;
  const char* capacity;
};

class RegionalSettingsFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(RegionalSettingsFromEnvironment, FollowLcTimeAndLcNumeric) {
  const EnvironmentCase& c = GetParam();
  for (const char* locale : {c.lc_all, c.lc_time, c.lc_numeric, c.lang}) {
    if (locale != nullptr && locale[0] != 'x' && !Installed(locale)) {
      GTEST_SKIP() << locale << " is not installed (locales-all has it)";
    }
  }
  const std::string global_before = setlocale(LC_ALL, nullptr);
  RegionalSettings settings;
  {
    LocaleEnvironment environment;
    LocaleEnvironment::Set("LC_ALL", c.lc_all);
    LocaleEnvironment::Set("LC_TIME", c.lc_time);
    LocaleEnvironment::Set("LC_NUMERIC", c.lc_numeric);
    LocaleEnvironment::Set("LANG", c.lang);
    settings = ReadRegionalSettings();
  }
  EXPECT_EQ(DurationText(kAfternoon, settings), c.afternoon);
  EXPECT_EQ(battery::CapacityText(41340, 48000, settings.decimal_separator), c.capacity);
  EXPECT_EQ(setlocale(LC_ALL, nullptr), global_before) << "the global locale changed";
}

// Names starting with "x" are locales that no system has.
INSTANTIATE_TEST_SUITE_P(
    Table, RegionalSettingsFromEnvironment,
    ::testing::Values(
        EnvironmentCase{"C", "C", nullptr, nullptr, nullptr, "13:05:09", "41340 mWh - 86.12%"},
        EnvironmentCase{"CUtf8", "C.UTF-8", nullptr, nullptr, nullptr, "13:05:09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"enUS", "en_US.UTF-8", nullptr, nullptr, nullptr, "01:05:09 PM",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"deDE", "de_DE.UTF-8", nullptr, nullptr, nullptr, "13:05:09",
                        "41340 mWh - 86,12%"},
        EnvironmentCase{"enGB", "en_GB.UTF-8", nullptr, nullptr, nullptr, "13:05:09",
                        "41340 mWh - 86.12%"},
        // Separators whole in the code set of the LC_TIME locale: 時 in EUC-JP and
        // UTF-8, also where LC_CTYPE names another code set.
        EnvironmentCase{"jaJpEucJp", "ja_JP.eucJP", nullptr, nullptr, nullptr,
                        "13\xbb\xfe"
                        "05\xbb\xfe"
                        "09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"jaJpEucJpTimeInUtf8Ctype", nullptr, "ja_JP.eucJP", nullptr, "en_US.UTF-8",
                        "13\xbb\xfe"
                        "05\xbb\xfe"
                        "09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"jaJpUtf8", "ja_JP.UTF-8", nullptr, nullptr, nullptr,
                        "13\xe6\x99\x82"
                        "05\xe6\x99\x82"
                        "09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"nothingSet", nullptr, nullptr, nullptr, nullptr, "13:05:09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"langOnly", nullptr, nullptr, nullptr, "de_DE.UTF-8", "13:05:09",
                        "41340 mWh - 86,12%"},
        // Each category from its own variable.
        EnvironmentCase{"timeAndNumericApart", nullptr, "en_US.UTF-8", "de_DE.UTF-8", nullptr,
                        "01:05:09 PM", "41340 mWh - 86,12%"},
        EnvironmentCase{"lcAllOverridesTheRest", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8",
                        nullptr, "13:05:09", "41340 mWh - 86,12%"},
        // A locale that is not installed reads as "C", and only in its own category.
        EnvironmentCase{"missingLocale", "xx_XX.UTF-8", nullptr, nullptr, nullptr, "13:05:09",
                        "41340 mWh - 86.12%"},
        EnvironmentCase{"missingTimeLocale", nullptr, "xx_XX.UTF-8", "de_DE.UTF-8", nullptr,
                        "13:05:09", "41340 mWh - 86,12%"},
        EnvironmentCase{"missingNumericLocale", nullptr, "en_US.UTF-8", "xx_XX.UTF-8", nullptr,
                        "01:05:09 PM", "41340 mWh - 86.12%"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& case_info) {
      return case_info.param.name;
    });

}  // namespace
}  // namespace cellwarden
