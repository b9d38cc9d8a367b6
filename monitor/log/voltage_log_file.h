// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "monitor/base/regional_settings.h"
#include "monitor/log/voltage_log.h"

namespace cellwarden {

inline constexpr const char* kVoltageLogName = "vvf.txt";

// One line of the log: the elapsed time as Duration text, one space, the voltage text, CR LF.
std::string VoltageLogLine(double elapsed_days, const std::string& voltage_text,
                           const RegionalSettings& settings);

enum class LogOpening {
  kCreateOrTruncate,  // the first line of a monitor
  kAppendToExisting,  // every later line; a missing file is a failure, never created anew
};

// Opens the file, writes the line, has it reach stable storage and closes the file; meanwhile
// others may read the file but not write it. A symbolic link or anything but a regular file in
// the log's place is refused, never followed, emptied or waited on. Throws std::system_error
// carrying the system's error code, whose message is the system's own text.
void WriteVoltageLogLine(const std::string& path, LogOpening opening, const std::string& line);

// The log in "vvf.txt" in the current directory, opened and closed around every line.
class FileVoltageLog final : public VoltageLog {
 public:
  explicit FileVoltageLog(std::shared_ptr<RegionalSettingsSnapshot> regional);

  void StartVoltageLog(const std::string& voltage_text) override;
  void AppendVoltageLog(double elapsed_days, const std::string& voltage_text) override;

 private:
  std::shared_ptr<RegionalSettingsSnapshot> regional_;
};

}  // namespace cellwarden
