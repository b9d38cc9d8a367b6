// SPDX-License-Identifier: MIT
#include "battery/power_supply_directory_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "monitor/base/retry_on_interrupt_linux.h"

namespace cellwarden::battery {
namespace {

// sysfs attributes fit in one page; a larger file is no attribute (and /dev/zero never ends).
constexpr size_t kLongestAttribute = 4096;

// O_NONBLOCK: a FIFO in the tree must not stop the monitor.
constexpr int kAttributeFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kDirectoryFlags = O_RDONLY | O_CLOEXEC | O_DIRECTORY;

struct DirectoryCloser {
  void operator()(DIR* entries) const { closedir(entries); }
};

}  // namespace

UniqueFd OpenDirectory(const std::string& path) {
  return UniqueFd(open(path.c_str(), kDirectoryFlags));
}

UniqueFd OpenDirectoryAt(int parent, const std::string& name) {
  return UniqueFd(openat(parent, name.c_str(), kDirectoryFlags));
}

std::vector<std::string> EntryNames(int directory) {
  std::vector<std::string> names;
  // The listing gets a descriptor of its own, which closedir closes once fdopendir has it.
  UniqueFd listed(fcntl(directory, F_DUPFD_CLOEXEC, 0));
  if (!listed.Valid()) return names;
  const std::unique_ptr<DIR, DirectoryCloser> entries(fdopendir(listed.Get()));
  if (!entries) return names;
  listed.Release();
  rewinddir(entries.get());
  while (const dirent* entry = readdir(entries.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

AttributeText ReadAttribute(int directory, std::string_view name) {
  const UniqueFd file(openat(directory, std::string(name).c_str(), kAttributeFlags));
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

AttributeReader AttributesOf(int directory) {
  return [directory](std::string_view name) { return ReadAttribute(directory, name); };
}

}  // namespace cellwarden::battery
