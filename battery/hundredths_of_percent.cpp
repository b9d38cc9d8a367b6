#include "battery/hundredths_of_percent.h"

namespace cellwarden::battery {
namespace {

// An unsigned 128-bit value in two limbs; 32-bit targets have no native one.
struct Wide {
  uint64_t high = 0;
  uint64_t low = 0;
};

int BitLength(uint64_t value) {
  int length = 0;
  for (; value != 0; value >>= 1) ++length;
  return length;
}

int BitLength(Wide value) {
  return value.high != 0 ? 64 + BitLength(value.high) : BitLength(value.low);
}

Wide ShiftRight(Wide value, int shift) {
  if (shift == 0) return value;
  if (shift >= 128) return {};
  if (shift >= 64) return {0, value.high >> (shift - 64)};
  return {value.high >> shift, value.low >> shift | value.high << (64 - shift)};
}

// Whether any of the lowest `count` bits is set.
bool AnyLowBitSet(Wide value, int count) {
  if (count <= 0) return false;
  if (count >= 128) return value.high != 0 || value.low != 0;
  if (count >= 64) {
    return value.low != 0 || (value.high & ((uint64_t{1} << (count - 64)) - 1)) != 0;
  }
  return (value.low & ((uint64_t{1} << count) - 1)) != 0;
}

Wide Increment(Wide value) {
  const uint64_t low = value.low + 1;
  return {value.high + (low == 0 ? 1u : 0u), low};
}

// value / 2^shift, rounded to nearest with ties to even.
Wide ShiftRightRoundingToEven(Wide value, int shift) {
  if (shift <= 0) return value;
  if (shift > 128) return {};  // below one half
  const Wide kept = ShiftRight(value, shift);
  const bool half = (ShiftRight(value, shift - 1).low & 1) != 0;
  const bool beyond_half = AnyLowBitSet(value, shift - 1);
  const bool odd = (kept.low & 1) != 0;
  return half && (beyond_half || odd) ? Increment(kept) : kept;
}

Wide Multiply(uint64_t a, uint32_t b) {
  const uint64_t low_part = (a & 0xFFFFFFFFu) * b;
  const uint64_t high_part = (a >> 32) * b;
  const uint64_t low = low_part + (high_part << 32);
  return {(high_part >> 32) + (low < low_part ? 1u : 0u), low};
}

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
  const Wide rounded = round_up ? Increment(Wide{0, quotient}) : Wide{0, quotient};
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
