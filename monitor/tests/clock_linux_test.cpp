// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <time.h>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

int64_t BootTimeNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Read between two readings of the boot clock: the wall clock counts from 1970 and lies far
// outside, and the monotonic clock falls behind by every suspend since the start.
TEST(SystemElapsedTimeTest, IsTheBootClock) {
  const auto source = ElapsedTimeSource::CreateSystem();
  const int64_t before = BootTimeNanoseconds();
  const int64_t read = source->Nanoseconds();
  const int64_t after = BootTimeNanoseconds();
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

}  // namespace
}  // namespace cellwarden
