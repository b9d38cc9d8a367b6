// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cellwarden {

// Integer text: leading spaces (code 32 only), at most one sign, then decimal digits or a
// hexadecimal number after "$", "x", "X", "0x" or "0X", and nothing after it. Hexadecimal values
// are 32-bit two's complement ("$FFFFFFFF" is -1).

// The testing form: the value, or nullopt when the text is not valid.
std::optional<int32_t> TryParseIntegerText(std::string_view text);

// The failing form: the value, or a ConversionError naming the whole text.
int32_t ParseIntegerText(std::string_view text);

}  // namespace cellwarden
