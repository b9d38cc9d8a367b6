// SPDX-License-Identifier: MIT
#include "battery/hundredths_of_percent.h"

#include "monitor/base/wide_unsigned.h"

namespace cellwarden::battery {
namespace {

using Wide = WideUnsigned;

constexpr uint64_t kTopBit = uint64_t{1} << 63;

// significand * 2^exponent, the significand normalised to its top bit as in 80-bit extended.
struct Extended {
  uint64_t significand;
  int exponent;
};

// A 128-bit significand that rounding carried up to 2^64 is 2^63 one binade higher.
Extended Normalised(Wide significand, int exponent) {
  if (significand.high != 0) return {kTopBit, exponent + 1};
  return {significand.low, exponent};
}

// numerator / denominator to 64 significant bits by long division, one quotient bit a step.
Extended Divide(uint64_t numerator, uint64_t denominator) {
  int exponent = 0;
  while (numerator >= 2 * denominator) {
    denominator <<= 1;
    ++exponent;
  }
  while (numerator < denominator) {
    numerator <<= 1;
    --exponent;
  }
  // Now denominator <= numerator < 2 * denominator < 2^33: nothing below can overflow.
  uint64_t quotient = 0;
  uint64_t remainder = numerator;
  for (int bit = 0; bit < 64; ++bit) {
    quotient <<= 1;
    if (remainder >= denominator) {
      remainder -= denominator;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  // remainder holds twice what is left over, so it compares directly with half a quotient unit.
  const bool round_up =
      remainder > denominator || (remainder == denominator && (quotient & 1) != 0);
  const Wide rounded = !round_up                ? Wide{0, quotient}
                       : quotient == UINT64_MAX ? Wide{1, 0}
                                                : Wide{0, quotient + 1};
  return Normalised(rounded, exponent - 63);
}

Extended MultiplyRounded(Extended value, uint32_t factor) {
  const Wide product = Multiply(value.significand, factor);
  const int excess = BitLength(product) - 64;
  return Normalised(ShiftRightRoundingToEven(product, excess), value.exponent + excess);
}

}  // namespace

uint64_t HundredthsOfPercent(uint32_t full, uint32_t design) {
  if (full == 0) return 0;
  const Extended scaled = MultiplyRounded(Divide(full, design), 10000);
  // Below 2^45, so the exponent is negative and the whole number lies in the significand's bits.
  return ShiftRightRoundingToEven(Wide{0, scaled.significand}, -scaled.exponent).low;
}

}  // namespace cellwarden::battery
