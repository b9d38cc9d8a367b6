// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "battery/battery_driver.h"
#include "battery/power_supply_kept_linux.h"

namespace cellwarden::battery {

// Where the power supplies are looked for: tests and the demo point it at a tree of their own.
inline constexpr const char* kPowerSupplyRootVariable = "CELLWARDEN_POWER_SUPPLY";
inline constexpr const char* kDefaultPowerSupplyRoot = "/sys/class/power_supply";

// The folder the program's driver reads: the variable's value when it is set and not empty,
// otherwise the kernel's.
std::string PowerSupplyRoot();

// Whether a reading may read through descriptors that an earlier one opened.
enum class KeptDescriptors {
  kWhereTheyReadTrue,  // on sysfs, and on a tmpfs tree watched for changes
  kNever,
};

// The battery driver over the kernel's power_supply class below `root`. A device path is the
// directory of one supply; its open descriptor is the device handle.
class PowerSupplyDriver final : public BatteryDriver {
 public:
  explicit PowerSupplyDriver(std::string root,
                             KeptDescriptors kept = KeptDescriptors::kWhereTheyReadTrue);

  // The system batteries in natural name order (BAT2 before BAT10).
  std::vector<std::string> BatteryPaths() override;
  std::unique_ptr<BatteryDevice> Open(const std::string& path) override;
  // The class is listed once and each attribute read once for the whole reading. One reading at
  // a time reads through the kept descriptors; one that meets another under way opens its own.
  void InOneReading(const std::function<void(BatteryDriver& view)>& reading) override;

 private:
  // With the lock held: the kept class, up to date; nullptr when none can be kept now.
  KeptPowerSupplyClass* KeptClass();

  const std::string root_;
  std::mutex kept_mutex_;
  bool keepable_;
  std::unique_ptr<KeptPowerSupplyClass> kept_;
};

}  // namespace cellwarden::battery
