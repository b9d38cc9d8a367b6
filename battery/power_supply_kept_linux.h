// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battery/power_supply_attributes_linux.h"
#include "battery/power_supply_directory_linux.h"
#include "monitor/base/unique_fd_linux.h"

// The descriptors of the power_supply class, kept from one reading to the next where a kept file
// reads what the tree holds now. On sysfs an attribute is produced anew by its driver at each
// read from its start, a supply that goes fails every read of its files, and one that comes back
// under its name is another entry of the class. A tmpfs tree (tests, benchmarks) reads its files'
// present contents too, and is watched for files removed, replaced or added. Anywhere else
// nothing is kept: a removed file on a disk still reads its old text through a kept descriptor,
// and FUSE may answer from its cache.
namespace cellwarden::battery {

// One supply's directory and the attributes read from it so far.
class KeptSupply {
 public:
  KeptSupply(DirectoryEntry key, UniqueFd directory, bool keep_files)
      : key_(std::move(key)), directory_(std::move(directory)), keep_files_(keep_files) {}

  const DirectoryEntry& Key() const { return key_; }
  const std::string& Name() const { return key_.name; }
  int Directory() const { return directory_.Get(); }

  // A missing attribute is remembered as missing; one that fails to read is opened anew at the
  // next ask.
  AttributeText Read(std::string_view name);

 private:
  struct File {
    std::string name;
    UniqueFd file;  // invalid: the attribute is missing
  };

  DirectoryEntry key_;
  UniqueFd directory_;
  bool keep_files_;  // false: each ask opens the file anew
  std::vector<File> files_;
};

class KeptPowerSupplyClass {
 public:
  // nullptr when the class below `root` cannot be opened, or when its files may not be kept
  // (`keepable` false then: asking again would not change that).
  static std::unique_ptr<KeptPowerSupplyClass> Open(const std::string& root, bool& keepable);

  // True when the tree has changed in a way a kept descriptor would not show: everything kept must
  // then go. Never on sysfs, which the listing and failed reads tell of changes.
  bool Changed();

  // The supplies the class lists now, in natural name order (BAT2 before BAT10); a supply's
  // descriptors are kept while the class lists the same entry under its name.
  std::vector<KeptSupply>& Supplies();

 private:
  KeptPowerSupplyClass(std::string root, UniqueFd directory, UniqueFd changes)
      : root_(std::move(root)), directory_(std::move(directory)), changes_(std::move(changes)) {}

  bool Watch(const std::string& path);
  bool KeepsFiles(int supply, const std::string& name);

  const std::string root_;
  UniqueFd directory_;
  UniqueFd changes_;  // inotify on a tmpfs tree; invalid on sysfs
  std::vector<KeptSupply> supplies_;
};

}  // namespace cellwarden::battery
