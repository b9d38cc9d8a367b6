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

class PowerSupplyDevice final : public BatteryDevice {
 public:
  explicit PowerSupplyDevice(UniqueFd directory) : directory_(std::move(directory)) {}

  std::optional<uint32_t> QueryTag() override {
    const AttributeReader read = AttributesOf(directory_.Get());
    if (!IsSystemBattery(read)) return std::nullopt;
    return BatteryTag(read);
  }

  std::optional<uint32_t> QueryVoltage(uint32_t tag) override {
    const AttributeReader read = AttributesOf(directory_.Get());
    if (!Holds(read, tag)) return std::nullopt;
    return BatteryVoltage(read);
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
};

}  // namespace

PowerSupplyDriver::PowerSupplyDriver(std::string root) : root_(std::move(root)) {}

std::string PowerSupplyDriver::FirstBatteryPath() {
  const UniqueFd root = OpenDirectory(root_);
  if (!root.Valid()) return {};
  std::vector<std::string> names = EntryNames(root.Get());
  std::sort(names.begin(), names.end(), NaturalNameLess);
  for (const std::string& name : names) {
    const UniqueFd supply = OpenDirectoryAt(root.Get(), name);
    if (supply.Valid() && IsSystemBattery(AttributesOf(supply.Get()))) {
      return (std::filesystem::path(root_) / name).string();
    }
  }
  return {};
}

std::unique_ptr<BatteryDevice> PowerSupplyDriver::Open(const std::string& path) {
  UniqueFd directory = OpenDirectory(path);
  if (!directory.Valid()) return nullptr;
  return std::make_unique<PowerSupplyDevice>(std::move(directory));
}

}  // namespace cellwarden::battery
