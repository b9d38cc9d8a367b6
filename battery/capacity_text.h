// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace cellwarden::battery {

// "<full> mWh - <full/design in per cent, at most two decimals>%" ("41340 mWh - 86.12%"). The
// ratio and the ratio times 10000 are each rounded to a 64-bit significand, as 80-bit extended
// arithmetic does, then to a whole number of hundredths with ties to even; users compare these
// figures with older readings, so the last digit must not depend on the compiler.
// Throws ConversionError for a capacity of 2147483648 or more (the full-charge capacity is
// looked at first), DivisionByZeroError for a design capacity of 0, and
// InvalidFloatOperationError when both are 0.
std::string CapacityText(uint32_t full_charged_capacity, uint32_t designed_capacity,
                         char decimal_separator);

}  // namespace cellwarden::battery
