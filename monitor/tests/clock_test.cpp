// SPDX-License-Identifier: MIT
#include "monitor/clock.h"

#include <gtest/gtest.h>

namespace cellwarden {
namespace {

constexpr int64_t kSecond = 1000000000;
constexpr double kNanosecondsPerDay = 86400e9;

// Counts what the test tells it to, from a start far from zero, as a boot clock would be.
class SteppedSource final : public ElapsedTimeSource {
 public:
  explicit SteppedSource(int64_t* now) : now_(now) {}
  int64_t Nanoseconds() override { return *now_; }

 private:
  int64_t* now_;
};

TEST(SteadyLocalClockTest, BeginsAtTheLocalTimeAndMovesByElapsedTimeOnly) {
  int64_t now = 12345 * kSecond + 678;
  SteadyLocalClock clock(46000.5, std::make_unique<SteppedSource>(&now));
  const double start = clock.Now();
  EXPECT_EQ(start, 46000.5);

  // A reading period, then a three-hour suspend, then a reading period again.
  double expected_elapsed = 0;
  for (const int64_t step : {5 * kSecond, 3 * 3600 * kSecond, 5 * kSecond + 1000000}) {
    now += step;
    expected_elapsed += static_cast<double>(step) / kNanosecondsPerDay;
    // Days since 1899 as a double resolve to about a microsecond.
    EXPECT_NEAR(clock.Now() - start, expected_elapsed, 1e-6 / 86400);
  }
}

}  // namespace
}  // namespace cellwarden
