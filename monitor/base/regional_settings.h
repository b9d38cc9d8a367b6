// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace cellwarden {

// The parts of the user's regional settings that the program's texts use.
struct RegionalSettings {
  bool twelve_hour_clock = false;
  bool leading_zero_hours = true;  // "09:05:00" rather than "9:05:00"
  // The character between the numbers, whole by the multi-byte rules of the locale's code set;
  // empty for none.
  std::string time_separator = ":";
  std::string am_designator = "AM";
  std::string pm_designator = "PM";
  bool designator_first = false;  // "AM 9:05:00" rather than "9:05:00 AM"
  char decimal_separator = '.';
};

// Reads the settings of the user running this process from the platform.
RegionalSettings ReadRegionalSettings();

// The settings in force. The UI thread swaps in a fresh set when the platform announces a
// change; every text is built from one set taken whole, never from two halves.
class RegionalSettingsSnapshot {
 public:
  explicit RegionalSettingsSnapshot(RegionalSettings settings = {});

  std::shared_ptr<const RegionalSettings> Current() const;
  void Replace(RegionalSettings settings);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const RegionalSettings> current_;
};

}  // namespace cellwarden
