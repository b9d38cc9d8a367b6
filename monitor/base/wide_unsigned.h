// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace cellwarden {

// An unsigned 128-bit value in two 64-bit limbs, for exact products and roundings that 32-bit
// targets have no native type for.
struct WideUnsigned {
  uint64_t high = 0;
  uint64_t low = 0;
};

WideUnsigned Multiply(uint64_t a, uint32_t b);

// The number of significant bits, 0 for zero.
int BitLength(WideUnsigned value);

// value / 2^shift rounded to nearest, ties to even; any shift of 0 or more.
WideUnsigned ShiftRightRoundingToEven(WideUnsigned value, int shift);

uint32_t Remainder(WideUnsigned value, uint32_t divisor);

}  // namespace cellwarden
