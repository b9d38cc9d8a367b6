// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battery/power_supply_attributes_linux.h"
#include "battery/power_supply_kept_linux.h"
#include "monitor/base/unique_fd_linux.h"

// What one reading has seen of the power_supply class. sysfs tells of no change, so none of it
// may outlive the reading it serves: it only spares the reading asking the kernel twice. The
// descriptors it reads through may be kept (KeptPowerSupplyClass), the texts never.
namespace cellwarden::battery {

// The attributes of one supply's directory, each read at the first ask and answered from memory
// afterwards (a missing or unreadable one as well).
class SupplyAttributes {
 public:
  // `directory` stays open, in other hands, for as long as this lives.
  explicit SupplyAttributes(int directory) : directory_(directory) { read_.reserve(kMostRead); }
  // Read through `kept`'s descriptors.
  explicit SupplyAttributes(KeptSupply& kept) : directory_(kept.Directory()), kept_(&kept) {
    read_.reserve(kMostRead);
  }

  AttributeText Read(std::string_view name);
  AttributeReader Reader() {
    return [this](std::string_view name) { return Read(name); };
  }

 private:
  // As many as a reading of a battery reads: one allocation for them all.
  static constexpr size_t kMostRead = 8;

  int directory_;
  KeptSupply* kept_ = nullptr;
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
    explicit Supply(KeptSupply& kept) : name(kept.Name()), attributes(kept) {}

    std::string name;
    UniqueFd directory;  // invalid for a kept supply, whose directory the kept class holds
    SupplyAttributes attributes;
  };

  // `kept`, when given, lists the class and holds its descriptors; it must outlive the look.
  explicit PowerSupplyLook(std::string root, KeptPowerSupplyClass* kept = nullptr)
      : root_(std::move(root)), kept_(kept) {}
  PowerSupplyLook(const PowerSupplyLook&) = delete;
  PowerSupplyLook& operator=(const PowerSupplyLook&) = delete;

  const std::string& Root() const { return root_; }
  // Every supply whose directory opens, in natural name order (BAT2 before BAT10); none when the
  // class cannot be read.
  std::vector<Supply>& Supplies();
  // The path of a supply as the driver names it.
  std::string PathOf(const Supply& supply) const;
  bool IsPathOf(const Supply& supply, std::string_view path) const;

  // Any supply that powers the system from outside now. A class that cannot be read tells of
  // none, so the monitor counts it as battery power.
  bool ExternalSupplyOnline();

 private:
  const std::string root_;
  KeptPowerSupplyClass* const kept_;
  std::optional<std::vector<Supply>> supplies_;
};

}  // namespace cellwarden::battery
