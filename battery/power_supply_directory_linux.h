// SPDX-License-Identifier: MIT
#pragma once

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

// The names in `directory` besides "." and "..", in no particular order, read on from where the
// descriptor stands: one fresh from OpenDirectory lists them all.
std::vector<std::string> EntryNames(int directory);

// nullopt when the attribute is missing or cannot be read, also when it is no regular file.
AttributeText ReadAttribute(int directory, std::string_view name);

}  // namespace cellwarden::battery
