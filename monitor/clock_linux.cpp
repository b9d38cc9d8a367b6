// SPDX-License-Identifier: MIT
#include <sys/time.h>

#include <ctime>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

class BootTime final : public ElapsedTimeSource {
 public:
  int64_t Nanoseconds() override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
};

}  // namespace

double LocalDaysNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return LocalDays(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
}

std::unique_ptr<ElapsedTimeSource> ElapsedTimeSource::CreateSystem() {
  return std::make_unique<BootTime>();
}

std::unique_ptr<Clock> Clock::CreateLocal() {
  return std::make_unique<SteadyLocalClock>(LocalDaysNow(), ElapsedTimeSource::CreateSystem());
}

}  // namespace cellwarden
