// SPDX-License-Identifier: MIT
#include "battery/hundredths_of_percent.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace cellwarden::battery {
namespace {

// The same three roundings done by the x87 unit, where long double is 80-bit extended.
uint64_t ExtendedReference(uint32_t full, uint32_t design) {
  const long double ratio = static_cast<long double>(full) / static_cast<long double>(design);
  return static_cast<uint64_t>(std::nearbyintl(ratio * 10000.0L));
}

struct RatioCase {
  uint32_t full;
  uint32_t design;
  uint64_t hundredths;
};

class HundredthsOfPercentTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(HundredthsOfPercentTest, RoundsAsExtendedArithmeticDoes) {
  const RatioCase& c = GetParam();
  EXPECT_EQ(HundredthsOfPercent(c.full, c.design), c.hundredths) << c.full << " / " << c.design;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HundredthsOfPercentTest,
    ::testing::Values(RatioCase{48000, 48000, 10000}, RatioCase{41340, 48000, 8612},
                      RatioCase{27, 32, 8438}, RatioCase{25, 32, 7812},
                      RatioCase{40000, 60000, 6667}, RatioCase{51000, 48000, 10625},
                      RatioCase{0, 48000, 0}, RatioCase{1, 2147483647, 0},
                      RatioCase{2147483647, 1, 21474836470000},
                      RatioCase{2147483647, 2147483646, 10000},
                      // The exact quotient would give 6838 and 10306; the ratio's own rounding
                      // to 64 bits lands these on a tie.
                      RatioCase{21880, 32000, 6837}, RatioCase{20613, 20000, 10307},
                      // Plain double arithmetic would give 127 and 13205.
                      RatioCase{153, 12000, 128}, RatioCase{52822, 40000, 13206}));

class PseudoRandomPairs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double here is no 80-bit extended";
  }

  void ExpectAgreement(uint32_t full, uint32_t design) {
    const uint64_t expected = ExtendedReference(full, design);
    const uint64_t actual = HundredthsOfPercent(full, design);
    if (actual != expected) {
      ADD_FAILURE() << full << " / " << design << ": " << actual << ", extended gives " << expected;
      ++failures_;
    }
  }

  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(engine_() % bound); }
  bool TooManyFailures() const { return failures_ > 10; }

 private:
  std::mt19937 engine_{20261222};  // the raw engine is the same everywhere; distributions are not
  int failures_ = 0;
};

TEST_F(PseudoRandomPairs, AgreeWithExtendedArithmetic) {
  constexpr uint32_t kBelow31 = 0x80000000u;
  for (int i = 0; i < 100000 && !TooManyFailures(); ++i) {
    ExpectAgreement(Below(kBelow31), Below(kBelow31 - 1) + 1);
  }
  for (int i = 0; i < 100000 && !TooManyFailures(); ++i) {
    // Design capacities near the full charge, on either side, at every magnitude.
    const uint32_t full = Below(kBelow31 >> Below(31)) + 64;
    ExpectAgreement(full, full - 63 + Below(127));
  }
  for (int i = 0; i < 100000 && !TooManyFailures(); ++i) {
    // Full charge above design; design a multiple of a power of two, where ties are common.
    const uint32_t design = (Below(100000) + 1) << Below(8);
    ExpectAgreement(design + Below(design), design);
  }
  for (uint32_t design = 1; design <= 200 && !TooManyFailures(); ++design) {
    for (uint32_t full = 0; full <= 400; ++full) ExpectAgreement(full, design);
  }
  for (int i = 0; i < 1000 && !TooManyFailures(); ++i) ExpectAgreement(0, Below(kBelow31 - 1) + 1);
}

}  // namespace
}  // namespace cellwarden::battery
