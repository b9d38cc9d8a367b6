// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden {

// The log of one monitor's readings. Both calls run on the monitor thread and throw
// std::system_error when the file cannot be written.
class VoltageLog {
 public:
  virtual ~VoltageLog() = default;

  // At the first reading: begins the log afresh with that reading at elapsed time zero.
  virtual void StartVoltageLog(const std::string& voltage_text) = 0;
  // At every later reading: adds it with the time since the first reading, in days.
  virtual void AppendVoltageLog(double elapsed_days, const std::string& voltage_text) = 0;
};

}  // namespace cellwarden
