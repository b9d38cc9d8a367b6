// SPDX-License-Identifier: MIT
#include <windows.h>

#include "monitor/clock.h"

namespace cellwarden {
namespace {

// The tick count goes on while the machine sleeps or hibernates, and it is there on every
// Windows from Vista on (the interrupt-time calls need Windows 10).
class TickCount final : public ElapsedTimeSource {
 public:
  int64_t Nanoseconds() override { return static_cast<int64_t>(GetTickCount64()) * 1000000; }
};

}  // namespace

double LocalDaysNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return LocalDays(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                   local.wMilliseconds);
}

std::unique_ptr<ElapsedTimeSource> ElapsedTimeSource::CreateSystem() {
  return std::make_unique<TickCount>();
}

std::unique_ptr<Clock> Clock::CreateLocal() {
  return std::make_unique<SteadyLocalClock>(LocalDaysNow(), ElapsedTimeSource::CreateSystem());
}

}  // namespace cellwarden
