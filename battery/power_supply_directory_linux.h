// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battery/power_supply_attributes_linux.h"
#include "monitor/base/unique_fd_linux.h"

// The directory work under the power_supply driver: descriptors, entries and attribute reads.
namespace cellwarden::battery {

// Invalid when there is no directory at `path` (any more).
UniqueFd OpenDirectory(const std::string& path);
UniqueFd OpenDirectoryAt(int parent, const std::string& name);

struct DirectoryEntry {
  std::string name;
  // Another for a supply that went and came back under the same name.
  uint64_t inode = 0;
};

// The entries of `directory` besides "." and "..", in natural name order (BAT2 before BAT10), read
// on from where the descriptor stands: one fresh from OpenDirectory lists them all.
std::vector<DirectoryEntry> Entries(int directory);

// nullopt when the attribute is missing or cannot be read, also when it is no regular file.
AttributeText ReadAttribute(int directory, std::string_view name);

// Invalid, with errno set, when the attribute cannot be opened.
UniqueFd OpenAttribute(int directory, std::string_view name);
// The attribute's text read from its start, as ReadAttribute reads it; a sysfs attribute is
// produced anew by its driver at each read from the start.
AttributeText ReadOpenAttribute(int file);

}  // namespace cellwarden::battery
