#include "monitor/voltage_log_file.h"

#include "monitor/duration_text.h"

namespace cellwarden {

namespace {

class LogFileCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "voltage log"; }
  std::string message(int code) const override {
    switch (static_cast<LogFileError>(code)) {
      case LogFileError::kNotARegularFile:
        return "not a regular file";
    }
    return "error " + std::to_string(code);
  }
};

}  // namespace

const std::error_category& LogFileErrors() {
  static const LogFileCategory category;
  return category;
}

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

void FileVoltageLog::AppendVoltageLog(double elapsed_days, const std::string& voltage_text) {
  WriteVoltageLogLine(kVoltageLogName, LogOpening::kAppendToExisting,
                      VoltageLogLine(elapsed_days, voltage_text, *regional_->Current()));
}

}  // namespace cellwarden
