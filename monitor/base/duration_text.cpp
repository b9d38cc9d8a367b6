// SPDX-License-Identifier: MIT
#include "monitor/base/duration_text.h"

#include <cmath>
#include <cstdint>

#include "monitor/base/wide_unsigned.h"

namespace cellwarden {
namespace {

constexpr uint32_t kMillisecondsPerDay = 86400000;

// The magnitude of `days` in milliseconds, rounded to nearest with ties to even, whole days
// dropped. The product is formed exactly: rounded to a double first, a value just below half a
// millisecond can turn into a tie and go up to the next second.
int64_t MillisecondOfDay(double days) {
  if (!std::isfinite(days) || days == 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(days), &exponent);
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // |days| = significand / 2^shift
  if (shift <= 0) return 0;         // whole days only
  const WideUnsigned milliseconds =
      ShiftRightRoundingToEven(Multiply(significand, kMillisecondsPerDay), shift);
  return Remainder(milliseconds, kMillisecondsPerDay);
}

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
  const int64_t seconds = MillisecondOfDay(days) / 1000;

  const std::string& separator = settings.time_separator;
  std::string text = HoursText(seconds / 3600, settings) + separator +
                     TwoDigits(seconds / 60 % 60) + separator + TwoDigits(seconds % 60);
  if (!settings.twelve_hour_clock) return text;
  const std::string& designator =
      seconds / 3600 < 12 ? settings.am_designator : settings.pm_designator;
  return settings.designator_first ? designator + " " + text : text + " " + designator;
}

}  // namespace cellwarden
