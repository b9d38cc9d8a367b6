// SPDX-License-Identifier: MIT
#include "monitor/base/integer_text.h"

#include <gtest/gtest.h>

#include "monitor/base/failures.h"

namespace cellwarden {
namespace {

struct IntegerCase {
  const char* text;
  std::optional<int32_t> value;
};

class IntegerTextTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTest, ReadsTheWholeTextOrNothing) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(TryParseIntegerText(c.text), c.value) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTextTest,
    ::testing::Values(
        IntegerCase{"9300", 9300}, IntegerCase{"   42", 42}, IntegerCase{"\t42", std::nullopt},
        IntegerCase{"42 ", std::nullopt}, IntegerCase{"", std::nullopt},
        IntegerCase{"   ", std::nullopt}, IntegerCase{"+", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"+7", 7}, IntegerCase{"-7", -7},
        IntegerCase{"+-7", std::nullopt}, IntegerCase{"- 7", std::nullopt}, IntegerCase{"0007", 7},
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"2147483648", std::nullopt},
        IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"4294967295", std::nullopt},
        // Past 2^32 by 0 and by 4: these must not wrap round to 0 and 4.
        IntegerCase{"4294967296", std::nullopt}, IntegerCase{"4294967300", std::nullopt},
        IntegerCase{"-4294967296", std::nullopt}, IntegerCase{"99999999999999999999", std::nullopt},
        IntegerCase{"$1F", 31}, IntegerCase{"x1f", 31}, IntegerCase{"X1f", 31},
        IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"-$FFFFFFFF", 1}, IntegerCase{"$80000000", INT32_MIN},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$000000001", 1},
        IntegerCase{"$", std::nullopt}, IntegerCase{"0x", std::nullopt}, IntegerCase{"-0x10", -16},
        IntegerCase{"00x10", std::nullopt}, IntegerCase{"$0x10", std::nullopt},
        IntegerCase{"1x10", std::nullopt}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"1.5", std::nullopt}, IntegerCase{"12a", std::nullopt}));

TEST(IntegerTextFailingForm, NamesTheWholeTextInTheConversionError) {
  EXPECT_EQ(ParseIntegerText(" -12"), -12);
  try {
    ParseIntegerText("4294967295");
    FAIL() << "no conversion error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'4294967295' ist kein gültiger Integerwert");
  }
  EXPECT_THROW(ParseIntegerText(""), ConversionError);
}

}  // namespace
}  // namespace cellwarden
