// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace cellwarden::bench {

// A power_supply tree as a laptop on battery shows it: the mains adapter, then one battery with
// the attributes the program reads. Removed with its owner.
class PowerSupplyFixture {
 public:
  // Made in a new directory below `parent`.
  explicit PowerSupplyFixture(const std::filesystem::path& parent);
  PowerSupplyFixture(const PowerSupplyFixture&) = delete;
  PowerSupplyFixture& operator=(const PowerSupplyFixture&) = delete;
  ~PowerSupplyFixture();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path VoltageFile() const { return root_ / "BAT0" / "voltage_now"; }

 private:
  std::filesystem::path root_;
};

}  // namespace cellwarden::bench
