// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "battery/battery_driver.h"

namespace cellwarden::battery {

// Sets `path` to the device path of the first present battery, or to the empty text. The two
// readers below read the first battery, in the system's order, that opens and answers its tag,
// which need not be this one: on Windows a path names a bay, which may be empty.
void FindBatteryPath(BatteryDriver& driver, std::string& path);

// The step at which a reading failed.
enum class ReadingFailure { kNone, kNoBattery, kNotOpened, kNotTagged, kStatusRefused };

// What one reading did beside its text.
struct VoltageReading {
  ReadingFailure failure = ReadingFailure::kNone;
  // As the same status query reported it; kBattery after any failure.
  PowerSource power_source = PowerSource::kBattery;

  // True when the text now holds this reading, not the one before it.
  bool Taken() const { return failure == ReadingFailure::kNone; }
};

// On success replaces `voltage_text` with the present voltage in mV as unsigned decimal digits;
// on any failure leaves it exactly as it was and says where it failed.
VoltageReading ReadVoltageText(BatteryDriver& driver, std::string& voltage_text);

// What failed, in words for the user and the journal ("no battery found").
const char* ReadingFailureText(ReadingFailure failure);

// On success replaces `capacity_text` with "<full> mWh - <percentage>%". A refused information
// query puts `label_text` (what the capacity label shows now) there instead; an earlier failure
// (no battery, no open, no tag) leaves `capacity_text` alone. Capacities that cannot be read as
// Integer text or divided throw ConversionError, DivisionByZeroError or
// InvalidFloatOperationError, and `capacity_text` is left alone.
void ReadCapacityText(BatteryDriver& driver, std::string& capacity_text,
                      const std::string& label_text, char decimal_separator);

}  // namespace cellwarden::battery
