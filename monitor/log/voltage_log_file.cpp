// SPDX-License-Identifier: MIT
#include "monitor/log/voltage_log_file.h"

#include "monitor/base/duration_text.h"

namespace cellwarden {

// Turns each reading into a line and passes it to WriteVoltageLogLine, which opens and closes the
// file every time. No file stays open between calls, so the log object holds only the shared
// regional settings.
std::string VoltageLogLine(double elapsed_days, const std::string& voltage_text,
                           const RegionalSettings& settings) {
  return DurationText(elapsed_days, settings) + " " + voltage_text + "\r\n";
}

FileVoltageLog::FileVoltageLog(std::shared_ptr<RegionalSettingsSnapshot> regional)
    : regional_(std::move(regional)) {}

void FileVoltageLog::StartVoltageLog(const std::string& voltage_text) {
  WriteVoltageLogLine(kVoltageLogName, LogOpening::kCreateOrTruncate,
                      VoltageLogLine(0.0, voltage_text, *regional_->Current()));
}

// Needs the file an earlier start made; the regional settings are fetched again for each line.
void FileVoltageLog::AppendVoltageLog(double elapsed_days, const std::string& voltage_text) {
  WriteVoltageLogLine(kVoltageLogName, LogOpening::kAppendToExisting,
                      VoltageLogLine(elapsed_days, voltage_text, *regional_->Current()));
}

}  // namespace cellwarden
