// SPDX-License-Identifier: MIT
#include "battery/battery_queries.h"

#include "battery/capacity_text.h"

namespace cellwarden::battery {
namespace {

struct TaggedDevice {
  std::unique_ptr<BatteryDevice> device;
  uint32_t tag = 0;
};

// The common start of both readers: find, open and tag, each afresh. On a stop `failure` says
// where; the handle closes with the returned device.
std::optional<TaggedDevice> OpenAndTag(BatteryDriver& driver, ReadingFailure& failure) {
  std::string path;
  FindBatteryPath(driver, path);
  if (path.empty()) {
    failure = ReadingFailure::kNoBattery;
    return std::nullopt;
  }
  std::unique_ptr<BatteryDevice> device = driver.Open(path);
  if (!device) {
    failure = ReadingFailure::kNotOpened;
    return std::nullopt;
  }
  const std::optional<uint32_t> tag = device->QueryTag();
  if (!tag) {
    failure = ReadingFailure::kNotTagged;
    return std::nullopt;
  }
  return TaggedDevice{std::move(device), *tag};
}

}  // namespace

void FindBatteryPath(BatteryDriver& driver, std::string& path) { path = driver.FirstBatteryPath(); }

VoltageReading ReadVoltageText(BatteryDriver& driver, std::string& voltage_text) {
  VoltageReading reading;
  std::optional<TaggedDevice> battery = OpenAndTag(driver, reading.failure);
  if (!battery) return reading;
  const std::optional<BatteryStatus> status = battery->device->QueryStatus(battery->tag);
  if (!status) {
    reading.failure = ReadingFailure::kStatusRefused;
    return reading;
  }
  voltage_text = std::to_string(status->voltage);
  reading.power_source = status->power_source;
  return reading;
}

const char* ReadingFailureText(ReadingFailure failure) {
  switch (failure) {
    case ReadingFailure::kNone:
      return "none";
    case ReadingFailure::kNoBattery:
      return "no battery found";
    case ReadingFailure::kNotOpened:
      return "the battery could not be opened";
    case ReadingFailure::kNotTagged:
      return "the battery did not answer";
    case ReadingFailure::kStatusRefused:
      return "the battery refused its status";
  }
  return "an unknown failure";
}

void ReadCapacityText(BatteryDriver& driver, std::string& capacity_text,
                      const std::string& label_text, char decimal_separator) {
  ReadingFailure failure = ReadingFailure::kNone;
  std::optional<TaggedDevice> battery = OpenAndTag(driver, failure);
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
