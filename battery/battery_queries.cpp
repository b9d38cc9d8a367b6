// SPDX-License-Identifier: MIT
#include "battery/battery_queries.h"

#include <vector>

#include "battery/capacity_text.h"

namespace cellwarden::battery {
namespace {

struct TaggedDevice {
  std::unique_ptr<BatteryDevice> device;
  uint32_t tag = 0;
};

// The common start of both readers: the first battery, in the system's order, that opens and
// answers its tag, looked for afresh at each call, so that an empty bay ahead of a battery does
// not hide it and a battery put into that bay later is taken at the next call. Empty when none
// answers; the handle closes with the returned device.
std::optional<TaggedDevice> OpenAndTag(BatteryDriver& driver) {
  for (const std::string& path : driver.BatteryPaths()) {
    std::unique_ptr<BatteryDevice> device = driver.Open(path);
    if (!device) continue;
    const std::optional<uint32_t> tag = device->QueryTag();
    if (tag) return TaggedDevice{std::move(device), *tag};
  }
  return std::nullopt;
}

}  // namespace

void FindBatteryPath(BatteryDriver& driver, std::string& path) {
  const std::vector<std::string> paths = driver.BatteryPaths();
  path = paths.empty() ? std::string() : paths.front();
}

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
