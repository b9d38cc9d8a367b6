#include "monitor/duration_text.h"

#include <cmath>
#include <cstdint>

namespace cellwarden {
namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

std::string TwoDigits(int64_t value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string HoursText(int64_t hours, const RegionalSettings& settings) {
  if (settings.twelve_hour_clock) {
    hours %= 12;
    if (hours == 0) hours = 12;
  }
  return settings.leading_zero_hours || hours >= 10 ? TwoDigits(hours) : std::to_string(hours);
}

}  // namespace

std::string DurationText(double days, const RegionalSettings& settings) {
  // Ties go to the even neighbour: nearbyint follows the default rounding mode.
  double rounded = std::nearbyint(days * static_cast<double>(kMillisecondsPerDay));
  if (!std::isfinite(rounded)) rounded = 0;
  const double of_day = std::fmod(std::fabs(rounded), static_cast<double>(kMillisecondsPerDay));
  const auto milliseconds = static_cast<int64_t>(of_day);  // finite and below one day
  const int64_t seconds = milliseconds / 1000;

  const std::string separator = settings.time_separator.substr(0, 1);
  std::string text = HoursText(seconds / 3600, settings) + separator +
                     TwoDigits(seconds / 60 % 60) + separator + TwoDigits(seconds % 60);
  if (!settings.twelve_hour_clock) return text;
  const std::string& designator =
      seconds / 3600 < 12 ? settings.am_designator : settings.pm_designator;
  return settings.designator_first ? designator + " " + text : text + " " + designator;
}

}  // namespace cellwarden
