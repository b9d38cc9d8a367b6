// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace cellwarden::battery {

// full / design in hundredths of a per cent, rounded as 80-bit extended arithmetic rounds it: the
// ratio to a 64-bit significand, the ratio times 10000 again to 64 bits, both to nearest with ties
// to even, and that to a whole number with ties to even. Done in integers, so the result holds on
// every compiler and whatever x87 precision a loaded DLL has left behind.
// Needs design > 0 and both values below 2^31.
uint64_t HundredthsOfPercent(uint32_t full, uint32_t design);

}  // namespace cellwarden::battery
