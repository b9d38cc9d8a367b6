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

// The first battery, in the order listed, that opens and answers its tag. When none answers,
// `failure` says the furthest step any got to: an empty bay beside one that does not open is a
// battery that did not answer.
std::optional<TaggedDevice> FirstThatAnswers(BatteryDriver& driver, ReadingFailure& failure) {
  failure = ReadingFailure::kNoBattery;
  for (const std::string& path : driver.BatteryPaths()) {
    std::unique_ptr<BatteryDevice> device = driver.Open(path);
    if (!device) {
      if (failure == ReadingFailure::kNoBattery) failure = ReadingFailure::kNotOpened;
      continue;
    }
    const std::optional<uint32_t> tag = device->QueryTag();
    if (tag) {
      failure = ReadingFailure::kNone;
      return TaggedDevice{std::move(device), *tag};
    }
    failure = ReadingFailure::kNotTagged;
  }
  return std::nullopt;
}

// The common start of both readers: the first battery that answers, looked for afresh at each
// call, so that an empty bay ahead of a battery does not hide it and a battery put into that bay
// later is taken at the next call. A view that walked kept bays may doubt them; the walk over
// its new listing then answers as a reading that listed at once would. The handle closes with
// the returned device.
std::optional<TaggedDevice> OpenAndTag(BatteryDriver& driver, ReadingFailure& failure) {
  std::optional<TaggedDevice> battery = FirstThatAnswers(driver, failure);
  if (!driver.ListingInDoubt()) return battery;
  battery.reset();
  return FirstThatAnswers(driver, failure);
}

}  // namespace

void FindBatteryPath(BatteryDriver& driver, std::string& path) {
  const std::vector<std::string> paths = driver.BatteryPaths();
  path = paths.empty() ? std::string() : paths.front();
}

VoltageReading ReadVoltageText(BatteryDriver& driver, std::string& voltage_text) {
  VoltageReading reading;
  driver.InOneReading([&](BatteryDriver& view) {
    std::optional<TaggedDevice> battery = OpenAndTag(view, reading.failure);
    if (!battery) return;
    const std::optional<BatteryStatus> status = battery->device->QueryStatus(battery->tag);
    if (!status) {
      reading.failure = ReadingFailure::kStatusRefused;
      return;
    }
    voltage_text = std::to_string(status->voltage);
    reading.power_source = status->power_source;
  });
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
  bool tagged = false;
  std::optional<BatteryInformation> information;
  driver.InOneReading([&](BatteryDriver& view) {
    ReadingFailure failure = ReadingFailure::kNone;
    std::optional<TaggedDevice> battery = OpenAndTag(view, failure);
    if (!battery) return;
    tagged = true;
    information = battery->device->QueryInformation(battery->tag);
  });
  if (!tagged) return;
  if (!information) {
    capacity_text = label_text;
    return;
  }
  capacity_text = CapacityText(information->full_charged_capacity, information->designed_capacity,
                               decimal_separator);
}

}  // namespace cellwarden::battery
