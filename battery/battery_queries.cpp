// SPDX-License-Identifier: MIT
#include "battery/battery_queries.h"

#include "battery/capacity_text.h"

namespace cellwarden::battery {
namespace {

struct TaggedDevice {
  std::unique_ptr<BatteryDevice> device;
  uint32_t tag = 0;
};

// The common start of both readers: find, open and tag, each afresh. Empty on any stop; the
// handle closes with the returned device.
std::optional<TaggedDevice> OpenAndTag(BatteryDriver& driver) {
  std::string path;
  FindBatteryPath(driver, path);
  if (path.empty()) return std::nullopt;
  std::unique_ptr<BatteryDevice> device = driver.Open(path);
  if (!device) return std::nullopt;
  const std::optional<uint32_t> tag = device->QueryTag();
  if (!tag) return std::nullopt;
  return TaggedDevice{std::move(device), *tag};
}

}  // namespace

void FindBatteryPath(BatteryDriver& driver, std::string& path) { path = driver.FirstBatteryPath(); }

PowerSource ReadVoltageText(BatteryDriver& driver, std::string& voltage_text) {
  std::optional<TaggedDevice> battery = OpenAndTag(driver);
  if (!battery) return PowerSource::kBattery;
  const std::optional<BatteryStatus> status = battery->device->QueryStatus(battery->tag);
  if (!status) return PowerSource::kBattery;
  voltage_text = std::to_string(status->voltage);
  return status->power_source;
}

void ReadCapacityText(BatteryDriver& driver, std::string& capacity_text,
                      const std::string& label_text, char decimal_separator) {
  std::optional<TaggedDevice> battery = OpenAndTag(driver);
  if (!battery) return;
  const std::optional<BatteryInformation> information =
      battery->device->QueryInformation(battery->tag);
  if (!information) {
    capacity_text = label_text;
    return;
  }
  capacity_text = CapacityText(information->full_charged_capacity, information->designed_capacity,
                               decimal_separator);
}

}  // namespace cellwarden::battery
