// SPDX-License-Identifier: MIT
#include "monitor/base/integer_text.h"

#include "monitor/base/failures.h"

namespace cellwarden {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the hexadecimal prefix at the start of `number`, 0 when there is none.
size_t HexPrefixLength(std::string_view number) {
  if (number.starts_with("0x") || number.starts_with("0X")) return 2;
  if (number.starts_with('$') || number.starts_with('x') || number.starts_with('X')) return 1;
  return 0;
}

std::optional<uint32_t> HexValue(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// The magnitude of a decimal number; anything above 2147483648 is refused. Accumulated in 64 bits
// so that a value just past 2^32 cannot wrap round into range.
std::optional<uint32_t> DecimalMagnitude(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 2147483648u) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<int32_t> TryParseIntegerText(std::string_view text) {
  std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  const bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+')) rest.remove_prefix(1);

  if (const size_t prefix = HexPrefixLength(rest); prefix > 0) {
    const std::optional<uint32_t> bits = HexValue(rest.substr(prefix));
    if (!bits) return std::nullopt;
    // Two's complement, negated after "-" in the same 32 bits.
    const uint32_t value = negative ? 0u - *bits : *bits;
    return static_cast<int32_t>(value);
  }

  const std::optional<uint32_t> magnitude = DecimalMagnitude(rest);
  if (!magnitude) return std::nullopt;
  if (negative) return static_cast<int32_t>(0u - *magnitude);
  if (*magnitude > 2147483647u) return std::nullopt;
  return static_cast<int32_t>(*magnitude);
}

int32_t ParseIntegerText(std::string_view text) {
  const std::optional<int32_t> value = TryParseIntegerText(text);
  if (!value) throw ConversionError(std::string(text));
  return *value;
}

}  // namespace cellwarden
