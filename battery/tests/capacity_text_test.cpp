// SPDX-License-Identifier: MIT
#include "battery/capacity_text.h"

#include <gtest/gtest.h>

#include "monitor/base/failures.h"

namespace cellwarden::battery {
namespace {

struct CapacityCase {
  uint32_t full;
  uint32_t design;
  char decimal_separator;
  const char* text;
};

class CapacityTextTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityTextTest, ShowsFullChargeAndPercentage) {
  const CapacityCase& c = GetParam();
  EXPECT_EQ(CapacityText(c.full, c.design, c.decimal_separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, CapacityTextTest,
                         ::testing::Values(CapacityCase{48000, 48000, '.', "48000 mWh - 100%"},
                                           CapacityCase{41340, 48000, '.', "41340 mWh - 86.12%"},
                                           CapacityCase{27, 32, '.', "27 mWh - 84.38%"},
                                           CapacityCase{25, 32, '.', "25 mWh - 78.12%"},
                                           CapacityCase{40000, 60000, '.', "40000 mWh - 66.67%"},
                                           CapacityCase{51000, 48000, '.', "51000 mWh - 106.25%"},
                                           CapacityCase{0, 48000, '.', "0 mWh - 0%"},
                                           CapacityCase{41340, 48000, ',', "41340 mWh - 86,12%"},
                                           CapacityCase{43200, 48000, ',', "43200 mWh - 90%"},
                                           CapacityCase{24, 48000, '.', "24 mWh - 0.05%"},
                                           CapacityCase{21880, 32000, '.', "21880 mWh - 68.37%"},
                                           CapacityCase{2147483647, 1, '.',
                                                        "2147483647 mWh - 214748364700%"}));

struct FailureCase {
  uint32_t full;
  uint32_t design;
  const char* message;
};

class CapacityFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CapacityFailureTest, RaisesTheRunTimeError) {
  const FailureCase& c = GetParam();
  try {
    const std::string text = CapacityText(c.full, c.design, '.');
    FAIL() << "no error, text " << text;
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CapacityFailureTest,
    ::testing::Values(FailureCase{41340, 0, "Gleitkommadivision durch Null"},
                      FailureCase{0, 0, "Ungültige Gleitkommaoperation"},
                      FailureCase{4294967295u, 48000, "'4294967295' ist kein gültiger Integerwert"},
                      FailureCase{41340, 4294967295u, "'4294967295' ist kein gültiger Integerwert"},
                      FailureCase{41340, 2147483648u, "'2147483648' ist kein gültiger Integerwert"},
                      // Both too large: the full-charge capacity is converted first.
                      FailureCase{2147483648u, 4294967295u,
                                  "'2147483648' ist kein gültiger Integerwert"},
                      // The conversion comes before the division.
                      FailureCase{4294967295u, 0, "'4294967295' ist kein gültiger Integerwert"}));

TEST(CapacityFailureKinds, AreTheRunTimeClasses) {
  EXPECT_THROW(CapacityText(1, 0, '.'), DivisionByZeroError);
  EXPECT_THROW(CapacityText(0, 0, '.'), InvalidFloatOperationError);
  EXPECT_THROW(CapacityText(2147483648u, 1, '.'), ConversionError);
}

}  // namespace
}  // namespace cellwarden::battery
