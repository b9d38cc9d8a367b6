// SPDX-License-Identifier: MIT
// Integer text against a model that cuts the text into its grammar's pieces first and decides the
// range on the digit strings, so no arithmetic can overflow on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/base/failures.h"
#include "monitor/base/integer_text.h"

namespace {

using cellwarden::ConversionError;

bool AllOf(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// Digit strings without leading zeros, compared as the numbers they write.
bool AtMost(std::string_view digits, std::string_view limit) {
  if (digits.size() != limit.size()) return digits.size() < limit.size();
  return digits <= limit;
}

std::optional<int32_t> FromHex(bool negative, std::string_view digits) {
  if (digits.empty() || !AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
  digits = WithoutLeadingZeros(digits);
  if (digits.size() > 8) return std::nullopt;
  const uint64_t bits = std::strtoull(std::string(digits).c_str(), nullptr, 16);
  const int64_t signed_bits =
      bits >= 0x80000000u ? static_cast<int64_t>(bits) - 0x100000000 : static_cast<int64_t>(bits);
  // -(-2^31) is 2^31, which in 32 bits is -2^31 again.
  if (negative) return signed_bits == INT32_MIN ? INT32_MIN : static_cast<int32_t>(-signed_bits);
  return static_cast<int32_t>(signed_bits);
}

std::optional<int32_t> FromDecimal(bool negative, std::string_view digits) {
  if (digits.empty() || !AllOf(digits, "0123456789")) return std::nullopt;
  digits = WithoutLeadingZeros(digits);
  if (!AtMost(digits, negative ? "2147483648" : "2147483647")) return std::nullopt;
  const int64_t magnitude = std::strtoll(std::string(digits).c_str(), nullptr, 10);
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<int32_t> Model(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) return FromHex(negative, text.substr(prefix.size()));
  }
  return FromDecimal(negative, text);
}

[[noreturn]] void Diverged(std::string_view text, const char* what) {
  std::fprintf(stderr, "integer text '%.*s': %s\n", static_cast<int>(text.size()), text.data(),
               what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> expected = Model(text);
  if (cellwarden::TryParseIntegerText(text) != expected) Diverged(text, "testing form differs");
  try {
    if (cellwarden::ParseIntegerText(text) != expected) Diverged(text, "failing form differs");
  } catch (const ConversionError& error) {
    if (expected) Diverged(text, "failing form refuses a valid text");
    const std::string message = "'" + std::string(text) + "' ist kein gültiger Integerwert";
    // what() ends at a zero byte of the text, and so does the expected message then.
    if (std::strcmp(error.what(), message.c_str()) != 0)
      Diverged(text, "conversion error names another text");
  }
  return 0;
}
