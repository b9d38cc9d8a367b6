// SPDX-License-Identifier: MIT
#include "monitor/journal_lines.h"

namespace cellwarden {
namespace {

const char* OnOff(bool option) { return option ? "on" : "off"; }

std::string Threshold(const MonitorSettings& settings) {
  return std::to_string(settings.threshold_mv) + " mV";
}

// What the alarm goes on to do, in its order.
std::string AlarmActions(const MonitorSettings& settings) {
  std::string actions;
  auto add = [&actions](const char* action) {
    if (!actions.empty()) actions += ", ";
    actions += action;
  };
  if (settings.sound) add(settings.force ? "beep at full volume" : "beep");
  if (settings.message) add("warning message");
  if (settings.hibernate) add(settings.force ? "forced hibernation" : "hibernation");
  return actions.empty() ? "none" : actions;
}

}  // namespace

std::string MonitorStartedLine(const MonitorSettings& settings) {
  return "monitor started: threshold " + Threshold(settings) + ", message " +
         OnOff(settings.message) + ", sound " + OnOff(settings.sound) + ", hibernate " +
         OnOff(settings.hibernate) + ", force " + OnOff(settings.force) + ", log " +
         OnOff(settings.log);
}

std::string AlarmLine(const std::string& voltage_text, const MonitorSettings& settings) {
  return "alarm: battery at " + voltage_text + " mV, below the threshold of " +
         Threshold(settings) + "; actions: " + AlarmActions(settings);
}

std::string AlarmHeldBackLine(const std::string& voltage_text, const MonitorSettings& settings) {
  return "no alarm on external power: battery at " + voltage_text + " mV, below the threshold of " +
         Threshold(settings) + "; the alarm comes with the first such reading on battery power";
}

std::string AlarmBeepUnheardLine(const std::string& reason) {
  return "alarm beep not heard: " + reason;
}

std::string HibernationLine(bool forced, bool accepted, const std::string& reason) {
  const std::string request = forced ? "forced hibernation request" : "hibernation request";
  if (accepted) return request + " accepted by the system";
  return reason.empty() ? request + " refused by the system"
                        : request + " refused by the system: " + reason;
}

std::string LogStoppedLine(const std::string& reason) {
  return "voltage log vvf.txt could not be written, logging stopped: " + reason;
}

std::string EndedEarlyLine(const std::string& reason) {
  return "monitor ended early, the battery is no longer guarded: " + reason;
}

std::string ReadingsLostLine(const std::string& failure) {
  return "no battery reading for 30 s, no alarm can come until one is taken: " + failure;
}

std::string ReadingsBackLine(const std::string& voltage_text) {
  return "battery read again: " + voltage_text + " mV";
}

}  // namespace cellwarden
