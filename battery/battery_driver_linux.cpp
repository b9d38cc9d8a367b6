// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "battery/power_supply_driver_linux.h"

namespace cellwarden::battery {

std::string PowerSupplyRoot() {
  const char* root = std::getenv(kPowerSupplyRootVariable);
  return root && *root ? root : kDefaultPowerSupplyRoot;
}

std::unique_ptr<BatteryDriver> BatteryDriver::Create() {
  return std::make_unique<PowerSupplyDriver>(PowerSupplyRoot());
}

}  // namespace cellwarden::battery
