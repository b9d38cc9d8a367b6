// SPDX-License-Identifier: MIT
#include "bench/power_supply_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace cellwarden::bench {
namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

void WriteSupply(const std::filesystem::path& directory, Attributes attributes) {
  std::filesystem::create_directory(directory);
  for (const auto& [name, value] : attributes) {
    std::ofstream(directory / name) << value << '\n';
  }
}

std::filesystem::path MakeTemporaryDirectory(const std::filesystem::path& parent) {
  std::string pattern = (parent / "cellwarden-bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory in " + pattern);
  return pattern;
}

}  // namespace

PowerSupplyFixture::PowerSupplyFixture(const std::filesystem::path& parent)
    : root_(MakeTemporaryDirectory(parent)) {
  WriteSupply(root_ / "AC", {{"type", "Mains"}, {"online", "0"}});
  WriteSupply(root_ / "BAT0", {{"type", "Battery"},
                               {"present", "1"},
                               {"status", "Discharging"},
                               {"technology", "Li-ion"},
                               {"manufacturer", "Bench"},
                               {"model_name", "Bench battery"},
                               {"serial_number", "0001"},
                               {"voltage_min_design", "10800000"},
                               {"voltage_now", "12600000"},
                               {"energy_full", "41340000"},
                               {"energy_full_design", "48000000"}});
}

PowerSupplyFixture::~PowerSupplyFixture() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace cellwarden::bench
