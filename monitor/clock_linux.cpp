#include <sys/time.h>

#include <ctime>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

class LocalClock final : public Clock {
 public:
  double Now() override {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return LocalDays(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  }
};

}  // namespace

std::unique_ptr<Clock> Clock::CreateLocal() { return std::make_unique<LocalClock>(); }

}  // namespace cellwarden
