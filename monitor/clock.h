// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace cellwarden {

// The local date-and-time clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time as days since 30 December 1899, the fraction being the time of day.
  virtual double Now() = 0;

  // The platform's local clock. Its time stamps differ by the time that has really passed: the
  // local time is read once, and elapsed time is added to it from a clock that daylight-saving
  // changes, time synchronisation and the user's clock setting leave alone.
  static std::unique_ptr<Clock> CreateLocal();
};

// A count of elapsed time, suspends included, which nothing but time itself moves.
class ElapsedTimeSource {
 public:
  virtual ~ElapsedTimeSource() = default;
  virtual int64_t Nanoseconds() = 0;

  // The platform's: CLOCK_BOOTTIME on Linux, the tick count on Windows.
  static std::unique_ptr<ElapsedTimeSource> CreateSystem();
};

// Elapsed time as the monitor's pauses count it (the steady clock, which on Linux stands still
// while the system sleeps), so that what is overdue is judged by the pauses' own time.
class PauseTimeSource final : public ElapsedTimeSource {
 public:
  int64_t Nanoseconds() override;
};

// Time stamps that begin at `start_days` and go on by what `elapsed` counts.
class SteadyLocalClock final : public Clock {
 public:
  SteadyLocalClock(double start_days, std::unique_ptr<ElapsedTimeSource> elapsed);
  double Now() override;

 private:
  const double start_days_;
  const std::unique_ptr<ElapsedTimeSource> elapsed_;
  const int64_t start_nanoseconds_;
};

// Local date and time as days since 30 December 1899, read from the platform's wall clock.
double LocalDaysNow();

// Days since 30 December 1899 of a local calendar date and time.
double LocalDays(int year, int month, int day, int hour, int minute, int second, int millisecond);

}  // namespace cellwarden
