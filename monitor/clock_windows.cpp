#include <windows.h>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

class LocalClock final : public Clock {
 public:
  double Now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return LocalDays(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                     local.wSecond, local.wMilliseconds);
  }
};

}  // namespace

std::unique_ptr<Clock> Clock::CreateLocal() { return std::make_unique<LocalClock>(); }

}  // namespace cellwarden
