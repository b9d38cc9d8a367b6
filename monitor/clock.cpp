#include "monitor/clock.h"

#include <chrono>

namespace cellwarden {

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
