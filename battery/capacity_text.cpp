#include "battery/capacity_text.h"

#include <cfloat>
#include <cmath>

#include "monitor/failures.h"
#include "monitor/integer_text.h"

namespace cellwarden::battery {
namespace {

static_assert(LDBL_MANT_DIG == 64, "the percentage needs long double with a 64-bit significand");

// full / design in hundredths of a per cent: both roundings to 64 bits, then to a whole number.
int64_t HundredthsOfPercent(int32_t full, int32_t design) {
  if (design == 0) {
    if (full == 0) throw InvalidFloatOperationError();
    throw DivisionByZeroError();
  }
  const long double ratio = static_cast<long double>(full) / design;
  const long double scaled = ratio * 10000.0L;
  return static_cast<int64_t>(std::nearbyintl(scaled));  // ties to even
}

// k / 100 with its trailing zeros dropped: "86.12", "90", "0.5".
std::string HundredthsText(int64_t hundredths, char decimal_separator) {
  std::string text = std::to_string(hundredths / 100);
  const int64_t fraction = hundredths % 100;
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
         HundredthsText(HundredthsOfPercent(full, design), decimal_separator) + "%";
}

}  // namespace cellwarden::battery
