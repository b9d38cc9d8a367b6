// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cellwarden::battery {

// The values a battery driver reports when it does not know the real one.
inline constexpr uint32_t kUnknownVoltage = 4294967295u;
inline constexpr uint32_t kUnknownCapacity = 4294967295u;

// Capacities as the driver reports them, in mWh (or relative units; they are not told apart).
struct BatteryInformation {
  uint32_t full_charged_capacity = 0;
  uint32_t designed_capacity = 0;
};

// Where the system draws its power from, as the battery's status query reports it.
enum class PowerSource {
  kBattery,   // also whenever the state cannot be read: an alarm must never be lost to it
  kExternal,  // a charger, docking station or UPS
};

// What the status query reports, in one answer so that a reading and its power state belong to
// the same moment.
struct BatteryStatus {
  uint32_t voltage = kUnknownVoltage;  // mV; kUnknownVoltage when the driver does not know it
  PowerSource power_source = PowerSource::kBattery;
};

// An open handle on one battery device. Destroying it closes the handle.
class BatteryDevice {
 public:
  virtual ~BatteryDevice() = default;

  // The tag of the battery now in the slot, asked for without waiting; nullopt when refused or
  // when the slot is empty.
  virtual std::optional<uint32_t> QueryTag() = 0;
  // The present voltage and power source; nullopt when the status query is refused.
  virtual std::optional<BatteryStatus> QueryStatus(uint32_t tag) = 0;
  // Full-charge and design capacity; nullopt when the information query is refused.
  virtual std::optional<BatteryInformation> QueryInformation(uint32_t tag) = 0;
};

// The system's battery class. Several threads may call it at once, and a battery that comes or
// goes is seen at the next call.
class BatteryDriver {
 public:
  virtual ~BatteryDriver() = default;

  // Runs `reading` on a view of this driver for one reading: the paths it lists and the devices it
  // opens may share what they have read of the system, each thing read at most once, and what
  // they have read goes when `reading` returns, so the next reading sees the system anew (a
  // driver may keep its handles, where they show the system as it is then). Where nothing is
  // worth sharing (each query goes to the device anyway), the view is the driver itself.
  virtual void InOneReading(const std::function<void(BatteryDriver& view)>& reading) {
    reading(*this);
  }

  // Asked by a reading once it has walked the paths this view listed, opening and asking for tags:
  // true when the view listed what it kept from an earlier reading and the walk has shown that
  // the system may have changed since (no battery answered, or a device has gone). The view's
  // next BatteryPaths() then lists the system anew, and the reading walks that list instead.
  virtual bool ListingInDoubt() { return false; }

  // The device paths of the present batteries (on Windows, battery bays, which may be empty) in
  // the system's order; empty when there is none.
  virtual std::vector<std::string> BatteryPaths() = 0;
  // Opens the device at `path`; nullptr when it cannot be opened.
  virtual std::unique_ptr<BatteryDevice> Open(const std::string& path) = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<BatteryDriver> Create();
};

}  // namespace cellwarden::battery
