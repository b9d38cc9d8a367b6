// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "battery/battery_driver.h"

// What the attributes of a power_supply directory mean. The kernel writes µV, µWh and µAh; they
// become the mV and mWh of the battery driver here and nowhere else.
namespace cellwarden::battery {

// The text of one attribute; nullopt when the attribute is missing or its read fails (the ACPI
// battery driver fails reads of values the firmware reports as unknown).
using AttributeText = std::optional<std::string>;
using AttributeReader = std::function<AttributeText(std::string_view name)>;

// A whole number as the kernel writes it ("11400000\n"): decimal digits, then at most trailing
// white space. A sign, other characters, or a value beyond 64 bits give nullopt.
std::optional<uint64_t> ParseAttributeNumber(std::string_view text);

// Type Battery, not reported absent, and not the battery of a device such as a mouse.
bool IsSystemBattery(const AttributeReader& read);

// Differs when another battery (serial number, model, manufacturer) sits in the same slot.
uint32_t BatteryTag(const AttributeReader& read);

// voltage_now, else voltage_avg, in mV (fractions dropped); kUnknownVoltage when neither holds
// a reading. No plain number, a value below 1 mV and one the driver's 32 bits cannot hold count
// as no reading: drivers write 0 when they do not know, and a reading of 0 would raise the alarm
// on a battery that is fine.
uint32_t BatteryVoltage(const AttributeReader& read);

// A supply that powers the system from outside now: `online` reads a number other than 0 and its
// type is Mains, USB or UPS. The kernel names 1 (a fixed voltage) and 2 (a programmable one, as
// USB Power Delivery chargers give); only 0 says offline, so a value it may name later counts as
// online too. A missing or unreadable attribute, or one that is no number, says it does not.
bool IsOnlineExternalSupply(const AttributeReader& read);

// The battery's `status` reads "Charging", which it can only be from an outside supply.
bool IsCharging(const AttributeReader& read);

// Full-charge and design capacity in mWh (fractions dropped), each from energy_* or, failing
// that, charge_* at the first of the minimum design, maximum design and present voltage that is
// above 1 V. A capacity that cannot be had, or that the driver's 32 bits cannot hold, is
// kUnknownCapacity; 0 is a capacity like any other.
BatteryInformation BatteryCapacities(const AttributeReader& read);

// Runs of digits compare by their value, so BAT2 comes before BAT10.
bool NaturalNameLess(std::string_view a, std::string_view b);

}  // namespace cellwarden::battery
