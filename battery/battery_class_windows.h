// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battery/battery_driver.h"
#include "monitor/base/unique_handle_windows.h"

// The calls of the Windows battery class: its interfaces listed with SetupAPI, one bay opened,
// and the three queries over an open handle.
namespace cellwarden::battery {

// The DevicePath of every present interface of GUID_DEVICE_BATTERY, in SetupAPI's order.
std::vector<std::string> PresentBatteryInterfaces();

// An invalid handle when the bay does not open.
UniqueFileHandle OpenBay(const std::string& path);

struct TagAnswer {
  std::optional<uint32_t> tag;  // nullopt: refused, or no battery in the bay
  bool device_gone = false;     // the refusal says that the handle reaches no device any more
};
TagAnswer QueryBayTag(HANDLE bay);
std::optional<BatteryStatus> QueryBayStatus(HANDLE bay, uint32_t tag);
std::optional<BatteryInformation> QueryBayInformation(HANDLE bay, uint32_t tag);

// What the tag queries over kept handles have told a reading.
struct TagNotes {
  bool answered = false;
  bool device_gone = false;
};

// A device over a handle that it owns, or over one that its owner keeps open for longer, whose
// tag queries are noted for the owner.
class BatteryClassDevice final : public BatteryDevice {
 public:
  explicit BatteryClassDevice(UniqueFileHandle owned)
      : owned_(std::move(owned)), handle_(owned_.Get()) {}
  BatteryClassDevice(HANDLE kept, TagNotes& notes) : handle_(kept), notes_(&notes) {}

  std::optional<uint32_t> QueryTag() override;
  std::optional<BatteryStatus> QueryStatus(uint32_t tag) override {
    return QueryBayStatus(handle_, tag);
  }
  std::optional<BatteryInformation> QueryInformation(uint32_t tag) override {
    return QueryBayInformation(handle_, tag);
  }

 private:
  UniqueFileHandle owned_;
  HANDLE handle_;
  TagNotes* notes_ = nullptr;
};

}  // namespace cellwarden::battery
