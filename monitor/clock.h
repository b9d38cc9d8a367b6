#pragma once

#include <memory>

namespace cellwarden {

// The local date-and-time clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time as days since 30 December 1899, the fraction being the time of day.
  virtual double Now() = 0;

  // The platform's local clock.
  static std::unique_ptr<Clock> CreateLocal();
};

// Days since 30 December 1899 of a local calendar date and time.
double LocalDays(int year, int month, int day, int hour, int minute, int second, int millisecond);

}  // namespace cellwarden
