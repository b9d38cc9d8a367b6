// SPDX-License-Identifier: MIT
// The Linux battery backend reading arbitrary bytes from the attributes it takes its numbers
// from. A fixture battery lives in a temporary directory on tmpfs; each input rewrites its
// attribute files and reads them through the driver and the battery queries, which must give
// what a plain model of the attribute rule gives and close every descriptor they open.
//
// Input: the contents of the attributes, in the order of kAttributes, from the front (texts as
// FuzzedDataProvider cuts them); from the end, 2 bits an attribute for what it is (0, 1: a file,
// 2: missing, 3: a directory, which fails to read) and 1 bit an attribute that stretches its
// file with spaces to 4096 bytes, or 4097 when the text has an odd length.
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battery/battery_queries.h"
#include "battery/power_supply_driver_linux.h"
#include "monitor/base/failures.h"

namespace {

namespace fs = std::filesystem;
using cellwarden::battery::BatteryInformation;
using cellwarden::battery::BatteryStatus;
using cellwarden::battery::PowerSupplyDriver;

constexpr std::array<const char*, 8> kAttributes{
    "voltage_now", "voltage_avg",        "energy_full",        "energy_full_design",
    "charge_full", "charge_full_design", "voltage_min_design", "voltage_max_design"};

constexpr size_t kLongestAttribute = 4096;
constexpr uint64_t kUnknown = 4294967295u;

struct Fixture {
  std::string base;
  std::string root;
  std::string battery;
};

const Fixture* fixture = nullptr;

void RemoveFixture() {
  if (fixture) fs::remove_all(fixture->base);
}

std::string TemporaryPlace() {
  if (const char* dir = std::getenv("TMPDIR")) return dir;
  return fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
}

Fixture* MakeFixture() {
  std::string pattern = TemporaryPlace() + "/cellwarden-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) return nullptr;
  auto* made = new Fixture{pattern, pattern + "/power_supply", pattern + "/power_supply/BAT0"};
  fs::create_directories(made->battery);
  for (const auto& [name, value] : {std::pair{"type", "Battery"}, std::pair{"present", "1"},
                                    std::pair{"model_name", "45N1011"}}) {
    std::ofstream(made->battery + "/" + name) << value << '\n';
  }
  return made;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* entries = opendir("/proc/self/fd")) {
    while (readdir(entries)) ++count;
    closedir(entries);
  }
  return count;
}

[[noreturn]] void Diverged(const std::string& what) {
  std::fprintf(stderr, "power supply: %s\n", what.c_str());
  std::abort();
}

// The model: what each attribute reads as.

struct Attribute {
  std::optional<std::string> text;  // nullopt: missing, unreadable or too long

  // Decimal digits and then only trailing white space, within 64 bits.
  std::optional<uint64_t> Number() const {
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    while (!digits.empty() && std::string_view(" \t\r\n").find(digits.back()) != digits.npos) {
      digits.remove_suffix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != digits.npos) {
      return std::nullopt;
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    constexpr std::string_view kLargest = "18446744073709551615";
    if (digits.size() > kLargest.size() ||
        (digits.size() == kLargest.size() && digits > kLargest)) {
      return std::nullopt;
    }
    return std::strtoull(std::string(digits).c_str(), nullptr, 10);
  }
};

struct Readings {
  std::array<Attribute, kAttributes.size()> attributes;

  std::optional<uint64_t> Number(std::string_view name) const {
    for (size_t i = 0; i < kAttributes.size(); ++i) {
      if (name == kAttributes[i]) return attributes[i].Number();
    }
    return std::nullopt;
  }

  // µV as whole mV, when it is a reading at all: at least 1 mV and below the unknown value.
  std::optional<uint64_t> Millivolts(std::string_view name) const {
    const std::optional<uint64_t> microvolts = Number(name);
    if (!microvolts || *microvolts / 1000 == 0 || *microvolts / 1000 >= kUnknown) {
      return std::nullopt;
    }
    return *microvolts / 1000;
  }

  uint64_t Voltage() const {
    if (const auto now = Millivolts("voltage_now")) return *now;
    return Millivolts("voltage_avg").value_or(kUnknown);
  }

  uint64_t Capacity(std::string_view energy, std::string_view charge) const {
    if (const auto microwatt_hours = Number(energy);
        microwatt_hours && *microwatt_hours / 1000 < kUnknown) {
      return *microwatt_hours / 1000;
    }
    const std::optional<uint64_t> microamp_hours = Number(charge);
    if (!microamp_hours) return kUnknown;
    for (const char* name : {"voltage_min_design", "voltage_max_design", "voltage_now"}) {
      const std::optional<uint64_t> microvolts = Number(name);
      if (!microvolts || *microvolts <= 1000000) continue;
      // In 128 bits the product cannot overflow; past 64 bits it is far beyond 32 anyway.
      const unsigned __int128 milliwatt_hours =
          static_cast<unsigned __int128>(*microamp_hours) * *microvolts / 1000000000;
      return milliwatt_hours < kUnknown ? static_cast<uint64_t>(milliwatt_hours) : kUnknown;
    }
    return kUnknown;
  }
};

// Writes the input's attributes into the fixture and returns what the model reads from them.
Readings WriteAttributes(FuzzedDataProvider& input) {
  const auto kinds = input.ConsumeIntegral<uint16_t>();
  const auto stretched = input.ConsumeIntegral<uint8_t>();
  Readings readings;
  for (size_t i = 0; i < kAttributes.size(); ++i) {
    std::string text = input.ConsumeRandomLengthString(64);
    const std::string path = fixture->battery + "/" + kAttributes[i];
    fs::remove_all(path);
    const unsigned kind = kinds >> (2 * i) & 3;
    if (kind == 2) continue;
    if (kind == 3) {
      fs::create_directory(path);
      continue;
    }
    if ((stretched >> i & 1) != 0 && text.size() <= kLongestAttribute) {
      text.resize(kLongestAttribute + text.size() % 2, ' ');
    }
    std::ofstream(path, std::ios::binary) << text;
    if (text.size() <= kLongestAttribute) readings.attributes[i].text = text;
  }
  return readings;
}

void CheckDriver(const Readings& model) {
  PowerSupplyDriver driver(fixture->root);
  if (driver.BatteryPaths() != std::vector<std::string>{fixture->battery}) {
    Diverged("the fixture battery is not found");
  }
  const auto device = driver.Open(fixture->battery);
  if (!device) Diverged("the fixture battery does not open");
  const std::optional<uint32_t> tag = device->QueryTag();
  if (!tag) Diverged("the tag query fails");
  const std::optional<BatteryStatus> status = device->QueryStatus(*tag);
  const std::optional<uint32_t> voltage = status ? std::optional(status->voltage) : std::nullopt;
  if (voltage != model.Voltage()) {
    Diverged("voltage " + (voltage ? std::to_string(*voltage) : "refused") + ", expected " +
             std::to_string(model.Voltage()));
  }
  const std::optional<BatteryInformation> information = device->QueryInformation(*tag);
  const uint64_t full = model.Capacity("energy_full", "charge_full");
  const uint64_t design = model.Capacity("energy_full_design", "charge_full_design");
  if (!information || information->full_charged_capacity != full ||
      information->designed_capacity != design) {
    Diverged("capacities differ from " + std::to_string(full) + " and " + std::to_string(design));
  }
}

// The texts the monitor and the window get. Only the error that the capacities call for may
// leave the capacity text.
void CheckQueries(const Readings& model) {
  PowerSupplyDriver driver(fixture->root);
  std::string voltage_text = "previous";
  cellwarden::battery::ReadVoltageText(driver, voltage_text);
  if (voltage_text != std::to_string(model.Voltage())) Diverged("voltage text " + voltage_text);

  const uint64_t full = model.Capacity("energy_full", "charge_full");
  const uint64_t design = model.Capacity("energy_full_design", "charge_full_design");
  std::string capacity_text = "previous";
  const char* error = "none";
  try {
    cellwarden::battery::ReadCapacityText(driver, capacity_text, "n/A", '.');
  } catch (const cellwarden::ConversionError&) {
    error = "conversion";
  } catch (const cellwarden::DivisionByZeroError&) {
    error = "division";
  } catch (const cellwarden::InvalidFloatOperationError&) {
    error = "invalid";
  }
  const char* expected_error = full > INT32_MAX || design > INT32_MAX ? "conversion"
                               : design == 0 && full > 0              ? "division"
                               : design == 0                          ? "invalid"
                                                                      : "none";
  if (std::string_view(error) != expected_error) {
    Diverged(std::string("capacity error ") + error + ", expected " + expected_error);
  }
  const std::string head =
      std::string(error) == "none" ? std::to_string(full) + " mWh - " : "previous";
  if (!capacity_text.starts_with(head)) Diverged("capacity text " + capacity_text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture = MakeFixture();
  if (!fixture) {
    std::perror("cellwarden-fuzz: no temporary directory");
    std::abort();
  }
  std::atexit(RemoveFixture);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const Readings model = WriteAttributes(input);
  const int descriptors = OpenDescriptors();
  CheckDriver(model);
  CheckQueries(model);
  if (OpenDescriptors() != descriptors) Diverged("a descriptor was left open");
  return 0;
}
