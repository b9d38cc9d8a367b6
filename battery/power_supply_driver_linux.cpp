// SPDX-License-Identifier: MIT
#include "battery/power_supply_driver_linux.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "battery/power_supply_directory_linux.h"

namespace cellwarden::battery {
namespace {

// Any supply under `root` that powers the system from outside now. A class that cannot be read
// tells of none, so the monitor counts it as battery power.
bool ExternalSupplyOnline(const std::string& root) {
  const UniqueFd class_directory = OpenDirectory(root);
  if (!class_directory.Valid()) return false;
  for (const std::string& name : EntryNames(class_directory.Get())) {
    const UniqueFd supply = OpenDirectoryAt(class_directory.Get(), name);
    if (supply.Valid() && IsOnlineExternalSupply(AttributesOf(supply.Get()))) return true;
  }
  return false;
}

class PowerSupplyDevice final : public BatteryDevice {
 public:
  PowerSupplyDevice(UniqueFd directory, std::string root)
      : directory_(std::move(directory)), root_(std::move(root)) {}

  std::optional<uint32_t> QueryTag() override {
    const AttributeReader read = AttributesOf(directory_.Get());
    if (!IsSystemBattery(read)) return std::nullopt;
    return BatteryTag(read);
  }

  std::optional<BatteryStatus> QueryStatus(uint32_t tag) override {
    const AttributeReader read = AttributesOf(directory_.Get());
    if (!Holds(read, tag)) return std::nullopt;
    const bool external = IsCharging(read) || ExternalSupplyOnline(root_);
    return BatteryStatus{BatteryVoltage(read),
                         external ? PowerSource::kExternal : PowerSource::kBattery};
  }

  std::optional<BatteryInformation> QueryInformation(uint32_t tag) override {
    const AttributeReader read = AttributesOf(directory_.Get());
    if (!Holds(read, tag)) return std::nullopt;
    return BatteryCapacities(read);
  }

 private:
  // A battery exchanged since the tag was read is not answered for under the old tag.
  static bool Holds(const AttributeReader& read, uint32_t tag) {
    return IsSystemBattery(read) && BatteryTag(read) == tag;
  }

  UniqueFd directory_;
  const std::string root_;  // the class the battery belongs to, where its chargers are
};

}  // namespace

PowerSupplyDriver::PowerSupplyDriver(std::string root) : root_(std::move(root)) {}

std::vector<std::string> PowerSupplyDriver::BatteryPaths() {
  std::vector<std::string> paths;
  const UniqueFd root = OpenDirectory(root_);
  if (!root.Valid()) return paths;
  std::vector<std::string> names = EntryNames(root.Get());
  std::sort(names.begin(), names.end(), NaturalNameLess);
  for (const std::string& name : names) {
    const UniqueFd supply = OpenDirectoryAt(root.Get(), name);
    if (supply.Valid() && IsSystemBattery(AttributesOf(supply.Get()))) {
      paths.push_back((std::filesystem::path(root_) / name).string());
    }
  }
  return paths;
}

std::unique_ptr<BatteryDevice> PowerSupplyDriver::Open(const std::string& path) {
  UniqueFd directory = OpenDirectory(path);
  if (!directory.Valid()) return nullptr;
  return std::make_unique<PowerSupplyDevice>(std::move(directory), root_);
}

}  // namespace cellwarden::battery
