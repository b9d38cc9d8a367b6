// SPDX-License-Identifier: MIT
#include "battery/power_supply_look_linux.h"

#include <algorithm>

#include "battery/power_supply_directory_linux.h"

namespace cellwarden::battery {

// Failed reads are stored too, so a change in the middle of a reading is not seen.
AttributeText SupplyAttributes::Read(std::string_view name) {
  for (const auto& [read_name, text] : read_) {
    if (read_name == name) return text;
  }
  AttributeText text = kept_ ? kept_->Read(name) : ReadAttribute(directory_, name);
  read_.emplace_back(std::string(name), text);
  return text;
}

std::vector<PowerSupplyLook::Supply>& PowerSupplyLook::Supplies() {
  // A class without supplies is an engaged, empty list, so it is not listed again.
  if (supplies_) return *supplies_;
  // Engaged before the root is opened: a root that fails to open stays an empty list for this
  // look.
  supplies_.emplace();
  if (kept_) {
    std::vector<KeptSupply>& kept = kept_->Supplies();
    supplies_->reserve(kept.size());
    // Each element points into the kept class's list, so that list must not be renewed while this
    // look is in use.
    for (KeptSupply& supply : kept) supplies_->emplace_back(supply);
    return *supplies_;
  }
  const UniqueFd root = OpenDirectory(root_);
  if (!root.Valid()) return *supplies_;
  std::vector<DirectoryEntry> entries = Entries(root.Get());
  supplies_->reserve(entries.size());
  for (DirectoryEntry& entry : entries) {
    UniqueFd directory = OpenDirectoryAt(root.Get(), entry.name);
    if (directory.Valid()) supplies_->emplace_back(std::move(entry.name), std::move(directory));
  }
  return *supplies_;
}

// Plain text work: a path object would parse the root again for every supply of every reading.
std::string PowerSupplyLook::PathOf(const Supply& supply) const {
  std::string path;
  path.reserve(root_.size() + 1 + supply.name.size());
  path += root_;
  // "/a/b" and "/a/b/" both give "/a/b/BAT0"; an empty root gives the bare name.
  if (!root_.empty() && root_.back() != '/') path += '/';
  path += supply.name;
  return path;
}

// Must accept just what PathOf builds. The separator check stops root "/a/b" from matching
// "/a/bBAT0".
bool PowerSupplyLook::IsPathOf(const Supply& supply, std::string_view path) const {
  if (!path.starts_with(root_)) return false;
  path.remove_prefix(root_.size());
  if (!root_.empty() && root_.back() != '/') {
    if (!path.starts_with('/')) return false;
    path.remove_prefix(1);
  }
  return path == supply.name;
}

bool PowerSupplyLook::ExternalSupplyOnline() {
  // Both calls return the same cached vector, so the two iterators belong together.
  return std::any_of(Supplies().begin(), Supplies().end(), [](Supply& supply) {
    return IsOnlineExternalSupply(supply.attributes.Reader());
  });
}

}  // namespace cellwarden::battery
