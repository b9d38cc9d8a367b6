// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

namespace cellwarden {

// How much a journal line matters, with the system log's numbers.
enum class JournalPriority { kError = 3, kWarning = 4, kNotice = 5, kInfo = 6 };

// Where a monitor records what it does for the administrator: its start, its alarm, the
// hibernation request and its outcome, the log stopping, and an early end; never a reading.
// Recording never fails and never makes the monitor wait: a line that cannot be written is lost.
class Journal {
 public:
  virtual ~Journal() = default;
  virtual void Record(JournalPriority priority, const std::string& line) = 0;

  // The platform's journal; null where there is none to write to.
  static std::shared_ptr<Journal> CreateForPlatform();
};

}  // namespace cellwarden
