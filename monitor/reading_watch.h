// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace cellwarden {

// When a monitor last took a reading, and whether the user has been told that none comes. The
// monitor's thread notes its readings; the UI thread looks, since the monitor's thread may be the
// one stuck in a reading. Times are days of the pauses' clock, compared to the millisecond.
class ReadingWatch {
 public:
  // Six cycles without a reading: long enough that one slow or refused read says nothing.
  static constexpr std::chrono::milliseconds kPatience{30000};

  explicit ReadingWatch(double start);

  // Monitor thread, before and after each reading.
  void NoteReadingStarted();
  // True when an outage had been told: it is over now.
  bool NoteReadingTaken(double now);
  void NoteReadingFailed(std::string reason);

  // UI thread: what failed, once an outage has lasted the patience and has not been told yet;
  // from then on it counts as told.
  std::optional<std::string> OutageToTell(double now);
  // UI thread: how long from `now` until an outage can next be due.
  std::chrono::milliseconds UntilNextLook(double now) const;

 private:
  mutable std::mutex mutex_;
  double last_reading_;  // or the start, before the first
  bool reading_under_way_ = false;
  bool told_ = false;
  std::string last_failure_;
};

}  // namespace cellwarden
