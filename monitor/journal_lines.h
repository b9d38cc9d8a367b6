// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "monitor/monitor_settings.h"

namespace cellwarden {

// The lines a monitor records in the journal.
std::string MonitorStartedLine(const MonitorSettings& settings);
// `voltage_text` comes without a unit, since " mV" is appended: "9000" reads "9000 mV".
std::string AlarmLine(const std::string& voltage_text, const MonitorSettings& settings);
std::string AlarmHeldBackLine(const std::string& voltage_text, const MonitorSettings& settings);
std::string AlarmBeepUnheardLine(const std::string& reason);
// `reason` counts only for a refusal and may be empty; when `accepted` is true it is ignored.
std::string HibernationLine(bool forced, bool accepted, const std::string& reason);
std::string LogStoppedLine(const std::string& reason);
std::string EndedEarlyLine(const std::string& reason);
// `failure` closes the line unchanged, even when empty.
std::string ReadingsLostLine(const std::string& failure);
std::string ReadingsBackLine(const std::string& voltage_text);

}  // namespace cellwarden
