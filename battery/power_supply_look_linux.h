// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battery/power_supply_attributes_linux.h"
#include "monitor/base/unique_fd_linux.h"

// What one reading has seen of the power_supply class. sysfs tells of no change, so none of it
// may outlive the reading it serves: it only spares the reading asking the kernel twice.
namespace cellwarden::battery {

// The attributes of one supply's directory, each read at the first ask and answered from memory
// afterwards (a missing or unreadable one as well).
class SupplyAttributes {
 public:
  // `directory` stays open, in other hands, for as long as this lives.
  explicit SupplyAttributes(int directory) : directory_(directory) {}

  AttributeText Read(std::string_view name);
  AttributeReader Reader() {
    return [this](std::string_view name) { return Read(name); };
  }

 private:
  int directory_;
  std::vector<std::pair<std::string, AttributeText>> read_;
};

// The class below `root`, listed once, at the first need, with every supply's attributes.
class PowerSupplyLook {
 public:
  struct Supply {
    explicit Supply(std::string supply_name, UniqueFd supply_directory)
        : name(std::move(supply_name)),
          directory(std::move(supply_directory)),
          attributes(directory.Get()) {}

    std::string name;
    UniqueFd directory;
    SupplyAttributes attributes;
  };

  explicit PowerSupplyLook(std::string root) : root_(std::move(root)) {}
  PowerSupplyLook(const PowerSupplyLook&) = delete;
  PowerSupplyLook& operator=(const PowerSupplyLook&) = delete;

  const std::string& Root() const { return root_; }
  // Every supply whose directory opens, in natural name order (BAT2 before BAT10); none when the
  // class cannot be read.
  std::vector<Supply>& Supplies();
  // The path of a supply as the driver names it.
  std::string PathOf(const Supply& supply) const;

  // Any supply that powers the system from outside now. A class that cannot be read tells of
  // none, so the monitor counts it as battery power.
  bool ExternalSupplyOnline();

 private:
  const std::string root_;
  std::optional<std::vector<Supply>> supplies_;
};

}  // namespace cellwarden::battery
