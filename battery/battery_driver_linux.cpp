// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "battery/power_supply_driver_linux.h"

namespace cellwarden::battery {

std::unique_ptr<BatteryDriver> BatteryDriver::Create() {
  const char* root = std::getenv(kPowerSupplyRootVariable);
  return std::make_unique<PowerSupplyDriver>(root && *root ? root : kDefaultPowerSupplyRoot);
}

}  // namespace cellwarden::battery
