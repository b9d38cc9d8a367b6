// SPDX-License-Identifier: MIT
#include "battery/power_supply_attributes_linux.h"

#include <charconv>
#include <string>

namespace cellwarden::battery {
namespace {

constexpr uint64_t kMicroPerMilli = 1000;
constexpr uint64_t kMicroampHourMicrovoltsPerMilliwattHour = 1000000000;
// Below this a voltage cannot be the one a charge was measured at.
constexpr uint64_t kLowestConversionMicrovolts = 1000000;

std::string_view WithoutTrailingSpace(std::string_view text) {
  const size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool AttributeIs(const AttributeReader& read, std::string_view name, std::string_view word) {
  const AttributeText text = read(name);
  return text && WithoutTrailingSpace(*text) == word;
}

std::optional<uint64_t> AttributeNumber(const AttributeReader& read, std::string_view name) {
  const AttributeText text = read(name);
  if (!text) return std::nullopt;
  return ParseAttributeNumber(*text);
}

// A value the driver's 32 bits cannot hold, or that would read as its unknown value, is unknown.
std::optional<uint32_t> DriverValue(uint64_t value, uint32_t unknown) {
  if (value >= unknown) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<uint32_t> Millivolts(const AttributeReader& read, std::string_view name) {
  const std::optional<uint64_t> microvolts = AttributeNumber(read, name);
  if (!microvolts || *microvolts < kMicroPerMilli) return std::nullopt;
  return DriverValue(*microvolts / kMicroPerMilli, kUnknownVoltage);
}

std::optional<uint64_t> ConversionMicrovolts(const AttributeReader& read) {
  for (const char* name : {"voltage_min_design", "voltage_max_design", "voltage_now"}) {
    const std::optional<uint64_t> microvolts = AttributeNumber(read, name);
    if (microvolts && *microvolts > kLowestConversionMicrovolts) return microvolts;
  }
  return std::nullopt;
}

std::optional<uint32_t> MilliwattHoursFromCharge(const AttributeReader& read,
                                                 std::string_view charge_name) {
  const std::optional<uint64_t> microamp_hours = AttributeNumber(read, charge_name);
  if (!microamp_hours) return std::nullopt;
  const std::optional<uint64_t> microvolts = ConversionMicrovolts(read);
  if (!microvolts) return std::nullopt;
  uint64_t product = 0;
  if (__builtin_mul_overflow(*microamp_hours, *microvolts, &product)) return std::nullopt;
  return DriverValue(product / kMicroampHourMicrovoltsPerMilliwattHour, kUnknownCapacity);
}

uint32_t Capacity(const AttributeReader& read, std::string_view energy_name,
                  std::string_view charge_name) {
  if (const std::optional<uint64_t> microwatt_hours = AttributeNumber(read, energy_name)) {
    if (const std::optional<uint32_t> capacity =
            DriverValue(*microwatt_hours / kMicroPerMilli, kUnknownCapacity)) {
      return *capacity;
    }
  }
  return MilliwattHoursFromCharge(read, charge_name).value_or(kUnknownCapacity);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `position`, without its leading zeros; `position` moves past it.
std::string_view TakeDigitRun(std::string_view text, size_t& position) {
  const size_t begin = position;
  while (position < text.size() && IsDigit(text[position])) ++position;
  size_t first = begin;
  while (first + 1 < position && text[first] == '0') ++first;
  return text.substr(first, position - first);
}

}  // namespace

std::optional<uint64_t> ParseAttributeNumber(std::string_view text) {
  const std::string_view number = WithoutTrailingSpace(text);
  if (number.empty() || !IsDigit(number.front())) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return value;
}

bool IsSystemBattery(const AttributeReader& read) {
  if (!AttributeIs(read, "type", "Battery")) return false;
  if (AttributeIs(read, "scope", "Device")) return false;
  return AttributeNumber(read, "present") != uint64_t{0};
}

uint32_t BatteryTag(const AttributeReader& read) {
  // FNV-1a over the three texts, each followed by a zero byte so that they cannot run together.
  uint32_t hash = 2166136261u;
  for (const char* name : {"serial_number", "model_name", "manufacturer"}) {
    const std::string text = read(name).value_or("");
    for (const char c : WithoutTrailingSpace(text)) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    hash *= 16777619u;
  }
  return hash;
}

uint32_t BatteryVoltage(const AttributeReader& read) {
  if (const std::optional<uint32_t> now = Millivolts(read, "voltage_now")) return *now;
  return Millivolts(read, "voltage_avg").value_or(kUnknownVoltage);
}

bool IsOnlineExternalSupply(const AttributeReader& read) {
  // The type first: a reading has it already for every supply, and a battery has no `online`.
  const AttributeText type = read("type");
  if (!type) return false;
  const std::string_view name = WithoutTrailingSpace(*type);
  if (name != "Mains" && name != "USB" && name != "UPS") return false;
  const std::optional<uint64_t> online = AttributeNumber(read, "online");
  return online && *online != 0;
}

bool IsCharging(const AttributeReader& read) { return AttributeIs(read, "status", "Charging"); }

BatteryInformation BatteryCapacities(const AttributeReader& read) {
  return BatteryInformation{Capacity(read, "energy_full", "charge_full"),
                            Capacity(read, "energy_full_design", "charge_full_design")};
}

bool NaturalNameLess(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view a_digits = TakeDigitRun(a, i);
      const std::string_view b_digits = TakeDigitRun(b, j);
      if (a_digits.size() != b_digits.size()) return a_digits.size() < b_digits.size();
      if (a_digits != b_digits) return a_digits < b_digits;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  const bool a_ended = i == a.size();
  const bool b_ended = j == b.size();
  if (a_ended != b_ended) return a_ended;
  return a < b;  // equal but for leading zeros ("BAT01", "BAT1"): any fixed order will do
}

}  // namespace cellwarden::battery
