// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

// Read between two readings of the tick count, which goes on through sleep and hibernation;
// the system time counts from 1601 and lies far outside.
TEST(SystemElapsedTimeTest, IsTheTickCount) {
  const auto source = ElapsedTimeSource::CreateSystem();
  const auto before = static_cast<int64_t>(GetTickCount64()) * 1000000;
  const int64_t read = source->Nanoseconds();
  const auto after = static_cast<int64_t>(GetTickCount64()) * 1000000;
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

}  // namespace
}  // namespace cellwarden
