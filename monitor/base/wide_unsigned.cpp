// SPDX-License-Identifier: MIT
#include "monitor/base/wide_unsigned.h"

namespace cellwarden {
namespace {

int BitLength(uint64_t value) {
  int length = 0;
  for (; value != 0; value >>= 1) ++length;
  return length;
}

WideUnsigned ShiftRight(WideUnsigned value, int shift) {
  if (shift == 0) return value;
  if (shift >= 128) return {};
  if (shift >= 64) return {0, value.high >> (shift - 64)};
  return {value.high >> shift, value.low >> shift | value.high << (64 - shift)};
}

// Whether any of the lowest `count` bits is set.
bool AnyLowBitSet(WideUnsigned value, int count) {
  if (count <= 0) return false;
  if (count >= 128) return value.high != 0 || value.low != 0;
  if (count >= 64) {
    return value.low != 0 || (value.high & ((uint64_t{1} << (count - 64)) - 1)) != 0;
  }
  return (value.low & ((uint64_t{1} << count) - 1)) != 0;
}

WideUnsigned Increment(WideUnsigned value) {
  const uint64_t low = value.low + 1;
  return {value.high + (low == 0 ? 1u : 0u), low};
}

}  // namespace

WideUnsigned Multiply(uint64_t a, uint32_t b) {
  const uint64_t low_part = (a & 0xFFFFFFFFu) * b;
  const uint64_t high_part = (a >> 32) * b;
  const uint64_t low = low_part + (high_part << 32);
  return {(high_part >> 32) + (low < low_part ? 1u : 0u), low};
}

int BitLength(WideUnsigned value) {
  return value.high != 0 ? 64 + BitLength(value.high) : BitLength(value.low);
}

WideUnsigned ShiftRightRoundingToEven(WideUnsigned value, int shift) {
  if (shift <= 0) return value;
  if (shift > 128) return {};  // below one half
  const WideUnsigned kept = ShiftRight(value, shift);
  const bool half = (ShiftRight(value, shift - 1).low & 1) != 0;
  const bool beyond_half = AnyLowBitSet(value, shift - 1);
  const bool odd = (kept.low & 1) != 0;
  return half && (beyond_half || odd) ? Increment(kept) : kept;
}

uint32_t Remainder(WideUnsigned value, uint32_t divisor) {
  const uint64_t two_to_64 = (UINT64_MAX % divisor + 1) % divisor;  // 2^64 mod divisor
  const uint64_t high = value.high % divisor * two_to_64 % divisor;
  return static_cast<uint32_t>((high + value.low % divisor) % divisor);
}

}  // namespace cellwarden
