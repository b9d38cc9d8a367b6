// SPDX-License-Identifier: MIT
#include "battery/power_supply_look_linux.h"

#include <algorithm>
#include <filesystem>

#include "battery/power_supply_directory_linux.h"

namespace cellwarden::battery {

AttributeText SupplyAttributes::Read(std::string_view name) {
  for (const auto& [read_name, text] : read_) {
    if (read_name == name) return text;
  }
  AttributeText text = ReadAttribute(directory_, name);
  read_.emplace_back(std::string(name), text);
  return text;
}

std::vector<PowerSupplyLook::Supply>& PowerSupplyLook::Supplies() {
  if (supplies_) return *supplies_;
  supplies_.emplace();
  const UniqueFd root = OpenDirectory(root_);
  if (!root.Valid()) return *supplies_;
  std::vector<std::string> names = EntryNames(root.Get());
  std::sort(names.begin(), names.end(), NaturalNameLess);
  supplies_->reserve(names.size());
  for (std::string& name : names) {
    UniqueFd directory = OpenDirectoryAt(root.Get(), name);
    if (directory.Valid()) supplies_->emplace_back(std::move(name), std::move(directory));
  }
  return *supplies_;
}

std::string PowerSupplyLook::PathOf(const Supply& supply) const {
  return (std::filesystem::path(root_) / supply.name).string();
}

bool PowerSupplyLook::ExternalSupplyOnline() {
  return std::any_of(Supplies().begin(), Supplies().end(), [](Supply& supply) {
    return IsOnlineExternalSupply(supply.attributes.Reader());
  });
}

}  // namespace cellwarden::battery
