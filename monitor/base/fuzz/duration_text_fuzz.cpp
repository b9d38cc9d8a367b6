// SPDX-License-Identifier: MIT
// Duration text against a model that takes the whole days off first, where that is exact, and
// rounds the rest as an exact fraction m / 2^k in 128-bit integers. The settings come from the
// input as well: three texts (separator, AM, PM) from the front, the flags and the bits of the
// double from the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "monitor/base/duration_text.h"
#include "monitor/base/regional_settings.h"

namespace {

using cellwarden::RegionalSettings;
using Wide = unsigned __int128;

constexpr uint32_t kMillisecondsPerDay = 86400000;

// |days| mod 1 is exact in a double. The whole days that go are a multiple of 86400000 ms, an
// even number, so they change neither the rounding nor which neighbour is even.
uint32_t MillisecondOfDay(double days) {
  const double magnitude = std::fabs(days);
  const double fraction = magnitude - std::floor(magnitude);
  const auto bits = std::bit_cast<uint64_t>(fraction);
  const auto biased_exponent = static_cast<int>(bits >> 52);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  int shift = 1074;  // fraction = significand / 2^shift
  if (biased_exponent != 0) {
    significand |= uint64_t{1} << 52;
    shift = 1075 - biased_exponent;
  }
  // The product stays below 2^80, so past 2^81 it is less than half a millisecond.
  if (significand == 0 || shift > 81) return 0;
  const Wide product = static_cast<Wide>(significand) * kMillisecondsPerDay;
  Wide quotient = product >> shift;
  const Wide remainder = product - (quotient << shift);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  return static_cast<uint32_t>(quotient % kMillisecondsPerDay);
}

std::string Number(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*u", digits, value);
  return text;
}

std::string Model(double days, const RegionalSettings& settings) {
  const uint32_t seconds = MillisecondOfDay(days) / 1000;
  const uint32_t hours = seconds / 3600;
  const uint32_t shown_hours = settings.twelve_hour_clock ? (hours + 11) % 12 + 1 : hours;
  const std::string& separator = settings.time_separator;
  const std::string time = Number(shown_hours, settings.leading_zero_hours ? 2 : 1) + separator +
                           Number(seconds / 60 % 60, 2) + separator + Number(seconds % 60, 2);
  if (!settings.twelve_hour_clock) return time;
  const std::string& designator = hours < 12 ? settings.am_designator : settings.pm_designator;
  return settings.designator_first ? designator + " " + time : time + " " + designator;
}

RegionalSettings SettingsFrom(FuzzedDataProvider& input) {
  RegionalSettings settings;
  settings.time_separator = input.ConsumeRandomLengthString(8);
  settings.am_designator = input.ConsumeRandomLengthString(16);
  settings.pm_designator = input.ConsumeRandomLengthString(16);
  const auto flags = input.ConsumeIntegral<uint8_t>();
  settings.twelve_hour_clock = (flags & 1) != 0;
  settings.leading_zero_hours = (flags & 2) != 0;
  settings.designator_first = (flags & 4) != 0;
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto days = std::bit_cast<double>(input.ConsumeIntegral<uint64_t>());
  const RegionalSettings settings = SettingsFrom(input);
  const std::string text = cellwarden::DurationText(days, settings);
  // Not a number and the infinities have no time of day; they only must not crash.
  if (!std::isfinite(days)) return 0;
  const std::string expected = Model(days, settings);
  if (text != expected) {
    std::fprintf(stderr, "days %a, separator '%s': got '%s', expected '%s'\n", days,
                 settings.time_separator.c_str(), text.c_str(), expected.c_str());
    std::abort();
  }
  return 0;
}
