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

// The first character of the separator, kept whole when it is a UTF-8 sequence: Linux locales
// such as ja_JP.UTF-8 separate the hours with "時", and half of it is no text at all.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return text;
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t declared = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t length = 1;
  while (length < declared && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return text.substr(0, length);
}

}  // namespace

std::string DurationText(double days, const RegionalSettings& settings) {
  // Ties go to the even neighbour: nearbyint follows the default rounding mode.
  double rounded = std::nearbyint(days * static_cast<double>(kMillisecondsPerDay));
  if (!std::isfinite(rounded)) rounded = 0;
  const double of_day = std::fmod(std::fabs(rounded), static_cast<double>(kMillisecondsPerDay));
  const auto milliseconds = static_cast<int64_t>(of_day);  // finite and below one day
  const int64_t seconds = milliseconds / 1000;

  const std::string separator = FirstCharacter(settings.time_separator);
  std::string text = HoursText(seconds / 3600, settings) + separator +
                     TwoDigits(seconds / 60 % 60) + separator + TwoDigits(seconds % 60);
  if (!settings.twelve_hour_clock) return text;
  const std::string& designator =
      seconds / 3600 < 12 ? settings.am_designator : settings.pm_designator;
  return settings.designator_first ? designator + " " + text : text + " " + designator;
}

}  // namespace cellwarden
