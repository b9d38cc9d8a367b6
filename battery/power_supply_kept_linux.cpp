// SPDX-License-Identifier: MIT
#include "battery/power_supply_kept_linux.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "monitor/base/retry_on_interrupt_linux.h"

namespace cellwarden::battery {
namespace {

// What changes a tmpfs tree in a way that a kept descriptor would not show. A file written in
// place reads its new text through the kept descriptor, so writes are not watched.
constexpr uint32_t kTreeChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

enum class TreeKind { kSysfs, kTmpfs, kOther };

TreeKind KindOf(int directory) {
  struct statfs info {};
  if (fstatfs(directory, &info) != 0) return TreeKind::kOther;
  if (info.f_type == SYSFS_MAGIC) return TreeKind::kSysfs;
  if (info.f_type == TMPFS_MAGIC) return TreeKind::kTmpfs;
  return TreeKind::kOther;
}

}  // namespace

AttributeText KeptSupply::Read(std::string_view name) {
  if (!keep_files_) return ReadAttribute(directory_.Get(), name);
  auto kept = std::find_if(files_.begin(), files_.end(),
                           [name](const File& file) { return file.name == name; });
  if (kept == files_.end()) {
    UniqueFd file = OpenAttribute(directory_.Get(), name);
    // Only a missing attribute stays missing; any other failure may pass.
    if (!file.Valid() && errno != ENOENT) return std::nullopt;
    kept = files_.insert(files_.end(), File{std::string(name), std::move(file)});
  }
  if (!kept->file.Valid()) return std::nullopt;
  AttributeText text = ReadOpenAttribute(kept->file.Get());
  // A value the driver does not know now, or a supply that has gone: the next ask opens it anew.
  if (!text) files_.erase(kept);
  return text;
}

std::unique_ptr<KeptPowerSupplyClass> KeptPowerSupplyClass::Open(const std::string& root,
                                                                 bool& keepable) {
  keepable = true;
  UniqueFd directory = OpenDirectory(root);
  if (!directory.Valid()) return nullptr;
  const TreeKind kind = KindOf(directory.Get());
  keepable = kind != TreeKind::kOther;
  if (kind == TreeKind::kOther) return nullptr;
  UniqueFd changes;
  if (kind == TreeKind::kTmpfs) {
    changes.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!changes.Valid()) return nullptr;
  }
  std::unique_ptr<KeptPowerSupplyClass> kept(
      new KeptPowerSupplyClass(root, std::move(directory), std::move(changes)));
  if (!kept->Watch(root)) return nullptr;
  return kept;
}

bool KeptPowerSupplyClass::Watch(const std::string& path) {
  return !changes_.Valid() || inotify_add_watch(changes_.Get(), path.c_str(), kTreeChanges) >= 0;
}

// A supply may sit on another file system than its class (a test's FUSE mount inside a tmpfs
// tree); one whose files may not be kept, or whose changes cannot be watched, is read anew at
// each ask.
bool KeptPowerSupplyClass::KeepsFiles(int supply, const std::string& name) {
  switch (KindOf(supply)) {
    case TreeKind::kSysfs:
      return true;
    case TreeKind::kTmpfs:
      return changes_.Valid() && Watch(root_ + "/" + name);
    case TreeKind::kOther:
      return false;
  }
  return false;
}

bool KeptPowerSupplyClass::Changed() {
  if (!changes_.Valid()) return false;
  alignas(inotify_event) char events[4096];
  const ssize_t count =
      RetryOnInterrupt([&] { return read(changes_.Get(), events, sizeof events); });
  // Nothing to read is the one answer that says nothing changed; an overflow or a failure may
  // hide a change.
  return !(count < 0 && errno == EAGAIN);
}

std::vector<KeptSupply>& KeptPowerSupplyClass::Supplies() {
  if (lseek(directory_.Get(), 0, SEEK_SET) != 0) {
    supplies_.clear();
    return supplies_;
  }
  std::vector<DirectoryEntry> entries = Entries(directory_.Get());
  std::vector<KeptSupply> listed;
  listed.reserve(entries.size());
  for (DirectoryEntry& entry : entries) {
    const auto kept =
        std::find_if(supplies_.begin(), supplies_.end(), [&entry](const KeptSupply& s) {
          return s.Key().name == entry.name && s.Key().inode == entry.inode;
        });
    if (kept != supplies_.end()) {
      listed.push_back(std::move(*kept));
      continue;
    }
    UniqueFd supply = OpenDirectoryAt(directory_.Get(), entry.name);
    if (!supply.Valid()) continue;
    const bool keep_files = KeepsFiles(supply.Get(), entry.name);
    listed.emplace_back(std::move(entry), std::move(supply), keep_files);
  }
  supplies_ = std::move(listed);
  return supplies_;
}

}  // namespace cellwarden::battery
