// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "monitor/base/regional_settings.h"

namespace cellwarden::ui::testing {

// Texts to set into the controls of those names, in this order.
using TextSet = std::vector<std::pair<std::string, std::string>>;

// The texts of the controls a run writes to: those at start-up, then the widest a run can
// bring, set one kind of digit at a time.
inline std::vector<TextSet> RunTexts(const char* duration) {
  std::vector<TextSet> sets{{{"current", "0"},
                             {"Umindisp", "0"},
                             {"Label5", "n/A"},
                             {"timeleft", "n/a"},
                             {"Button2", "actualize"}}};
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string five(5, digit);
    const std::string two(2, digit);
    sets.push_back({{"current", five},
                    {"Umindisp", five},
                    {"Label5", five + " mWh - " + two + "." + two + "%"},
                    {"timeleft", duration},
                    {"Button2", "start monitoring"}});
  }
  return sets;
}

// A clock's settings and the widest Duration text under them.
struct Locale {
  const char* name;
  RegionalSettings regional;
  const char* widest_duration;
};

inline std::vector<Locale> Locales() {
  RegionalSettings twelve_hour;
  twelve_hour.twelve_hour_clock = true;
  twelve_hour.am_designator = "AM";
  twelve_hour.pm_designator = "PM";
  return {{"24-hour clock", {}, "23:59:59"}, {"12-hour clock", twelve_hour, "11:59:59 PM"}};
}

}  // namespace cellwarden::ui::testing
