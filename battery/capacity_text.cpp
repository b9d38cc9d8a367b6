// SPDX-License-Identifier: MIT
#include "battery/capacity_text.h"

#include "battery/hundredths_of_percent.h"
#include "monitor/base/failures.h"
#include "monitor/base/integer_text.h"

namespace cellwarden::battery {
namespace {

// The checks an extended-precision division would trap on, then the rounded percentage.
uint64_t CheckedHundredthsOfPercent(int32_t full, int32_t design) {
  if (design == 0) {
    if (full == 0) throw InvalidFloatOperationError();
    throw DivisionByZeroError();
  }
  return HundredthsOfPercent(static_cast<uint32_t>(full), static_cast<uint32_t>(design));
}

// k / 100 with its trailing zeros dropped: "86.12", "90", "0.5".
std::string HundredthsText(uint64_t hundredths, char decimal_separator) {
  std::string text = std::to_string(hundredths / 100);
  const uint64_t fraction = hundredths % 100;
  if (fraction == 0) return text;
  text += decimal_separator;
  text += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  return text;
}

}  // namespace

std::string CapacityText(uint32_t full_charged_capacity, uint32_t designed_capacity,
                         char decimal_separator) {
  const std::string full_text = std::to_string(full_charged_capacity);
  const int32_t full = ParseIntegerText(full_text);
  const int32_t design = ParseIntegerText(std::to_string(designed_capacity));
  return full_text + " mWh - " +
         HundredthsText(CheckedHundredthsOfPercent(full, design), decimal_separator) + "%";
}

}  // namespace cellwarden::battery
