// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Installs, lists, changes and removes the test batteries of a Wine prefix.
namespace cellwarden::battery::wine_battery {

inline constexpr const char* kHardwareId = "ROOT\\CELLWARDEN_TEST_BATTERY";

struct InstalledBattery {
  std::string instance_id;  // e.g. ROOT\BATTERY\0000
  std::string device_path;  // the battery interface, as a program opens it
};

// Adds one more test battery from the INF file; returns its device instance id, empty on
// failure (with the reason in `error`).
std::string Install(const std::string& inf_path, std::string& error);

// The battery interfaces present now, in the order the enumeration gives them.
std::vector<InstalledBattery> PresentBatteries();

// Removes the test battery with this instance id, or every one when it is empty.
bool Remove(const std::string& instance_id);

// Sets one of the driver's values (see the driver) for the battery with this instance id.
bool SetValue(const std::string& instance_id, const std::string& name, uint32_t value);
// Reads one of the driver's values as the driver last wrote or the test set it; nullopt when it
// was never set.
std::optional<uint32_t> Value(const std::string& instance_id, const std::string& name);
// Takes the value back to the driver's default.
bool ClearValue(const std::string& instance_id, const std::string& name);

}  // namespace cellwarden::battery::wine_battery
