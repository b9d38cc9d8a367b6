// SPDX-License-Identifier: MIT
#include "battery/power_supply_directory_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "monitor/base/retry_on_interrupt_linux.h"

namespace cellwarden::battery {
namespace {

// sysfs attributes fit in one page; a larger file is no attribute (and /dev/zero never ends).
constexpr size_t kLongestAttribute = 4096;

// O_NONBLOCK: a FIFO in the tree must not stop the monitor.
constexpr int kAttributeFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kDirectoryFlags = O_RDONLY | O_CLOEXEC | O_DIRECTORY;

// Room for a power_supply class's entries in one call; a larger directory takes more.
constexpr size_t kListingBuffer = 4096;

}  // namespace

UniqueFd OpenDirectory(const std::string& path) {
  return UniqueFd(open(path.c_str(), kDirectoryFlags));
}

UniqueFd OpenDirectoryAt(int parent, const std::string& name) {
  return UniqueFd(openat(parent, name.c_str(), kDirectoryFlags));
}

std::vector<DirectoryEntry> Entries(int directory) {
  std::vector<DirectoryEntry> entries;
  // getdents64 itself rather than a DIR stream, which would cost a descriptor of its own, a stat
  // and a flags query on every listing.
  alignas(dirent64) char buffer[kListingBuffer];
  for (;;) {
    const ssize_t count =
        RetryOnInterrupt([&] { return getdents64(directory, buffer, sizeof buffer); });
    if (count <= 0) break;
    for (ssize_t offset = 0; offset < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") entries.push_back({std::string(name), entry->d_ino});
      offset += entry->d_reclen;
    }
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return NaturalNameLess(a.name, b.name);
  });
  return entries;
}

UniqueFd OpenAttribute(int directory, std::string_view name) {
  return UniqueFd(openat(directory, std::string(name).c_str(), kAttributeFlags));
}

AttributeText ReadOpenAttribute(int file) {
  char text[kLongestAttribute + 1];
  const ssize_t count = RetryOnInterrupt([&] { return pread(file, text, sizeof text, 0); });
  // Failed: a directory, a device that has gone, or a value the driver does not know.
  if (count < 0 || static_cast<size_t>(count) > kLongestAttribute) return std::nullopt;
  return std::string(text, static_cast<size_t>(count));
}

AttributeText ReadAttribute(int directory, std::string_view name) {
  const UniqueFd file = OpenAttribute(directory, name);
  if (!file.Valid()) return std::nullopt;
  std::string text;
  char chunk[kLongestAttribute + 1];
  while (text.size() <= kLongestAttribute) {
    const ssize_t count = RetryOnInterrupt([&] { return read(file.Get(), chunk, sizeof chunk); });
    if (count < 0) return std::nullopt;  // a directory, or a value the driver does not know
    if (count == 0) return text;
    text.append(chunk, static_cast<size_t>(count));
    // sysfs hands over a whole attribute in one read, and a file's short read is its end: no
    // second call just to be told so, on every attribute of every reading.
    if (static_cast<size_t>(count) < sizeof chunk) return text;
  }
  return std::nullopt;
}

}  // namespace cellwarden::battery
