// SPDX-License-Identifier: MIT
#include "monitor/clock.h"

#include <chrono>

namespace cellwarden {

int64_t PauseTimeSource::Nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SteadyLocalClock::SteadyLocalClock(double start_days, std::unique_ptr<ElapsedTimeSource> elapsed)
    : start_days_(start_days),
      elapsed_(std::move(elapsed)),
      start_nanoseconds_(elapsed_->Nanoseconds()) {}

double SteadyLocalClock::Now() {
  constexpr double kNanosecondsPerDay = 86400e9;
  return start_days_ +
         static_cast<double>(elapsed_->Nanoseconds() - start_nanoseconds_) / kNanosecondsPerDay;
}

double LocalDays(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  using namespace std::chrono;
  constexpr sys_days kEpoch =
      year_month_day{std::chrono::year{1899}, December, std::chrono::day{30}};
  const sys_days date =
      year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  const auto whole_days = static_cast<double>((date - kEpoch).count());
  const double milliseconds_of_day =
      ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
  return whole_days + milliseconds_of_day / 86400000.0;
}

}  // namespace cellwarden
