// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "battery/battery_driver.h"

namespace cellwarden::battery {

// Where the power supplies are looked for: tests and the demo point it at a tree of their own.
inline constexpr const char* kPowerSupplyRootVariable = "CELLWARDEN_POWER_SUPPLY";
inline constexpr const char* kDefaultPowerSupplyRoot = "/sys/class/power_supply";

// The folder the program's driver reads: the variable's value when it is set and not empty,
// otherwise the kernel's.
std::string PowerSupplyRoot();

// The battery driver over the kernel's power_supply class below `root`. A device path is the
// directory of one supply; its open descriptor is the device handle.
class PowerSupplyDriver final : public BatteryDriver {
 public:
  explicit PowerSupplyDriver(std::string root);

  // The system batteries in natural name order (BAT2 before BAT10).
  std::vector<std::string> BatteryPaths() override;
  std::unique_ptr<BatteryDevice> Open(const std::string& path) override;
  // The class is listed once and each attribute read once for the whole reading.
  void InOneReading(const std::function<void(BatteryDriver& view)>& reading) override;

 private:
  const std::string root_;
};

}  // namespace cellwarden::battery
