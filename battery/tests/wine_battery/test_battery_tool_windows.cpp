// SPDX-License-Identifier: MIT
// The test battery from the command line, for the scripts that drive a program under Wine:
//   install INF             adds a battery, prints its instance id
//   list                    prints "INSTANCE-ID DEVICE-PATH" per present battery, first first
//   set INSTANCE-ID NAME=VALUE...   sets driver values (decimal or 0x hex; "NAME=" clears one)
//   remove [INSTANCE-ID]    removes that test battery, or all of them
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battery/tests/wine_battery/test_battery_control_windows.h"

namespace {

namespace wine_battery = cellwarden::battery::wine_battery;

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s install INF | list | set INSTANCE-ID NAME=VALUE... | remove "
               "[INSTANCE-ID]\n",
               program);
  return 2;
}

int InstallCommand(const std::string& inf) {
  std::string error;
  const std::string instance_id = wine_battery::Install(inf, error);
  if (instance_id.empty()) {
    std::fprintf(stderr, "install: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", instance_id.c_str());
  return 0;
}

int ListCommand() {
  for (const auto& battery : wine_battery::PresentBatteries()) {
    std::printf("%s %s\n", battery.instance_id.c_str(), battery.device_path.c_str());
  }
  return 0;
}

bool SetOne(const std::string& instance_id, const std::string& assignment) {
  const auto equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  const std::string name = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  if (text.empty()) return wine_battery::ClearValue(instance_id, name);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0') return false;
  return wine_battery::SetValue(instance_id, name, static_cast<uint32_t>(value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const std::string command = argv[1];
  if (command == "install" && argc == 3) return InstallCommand(argv[2]);
  if (command == "list" && argc == 2) return ListCommand();
  if (command == "remove" && argc <= 3)
    return wine_battery::Remove(argc == 3 ? argv[2] : "") ? 0 : 1;
  if (command == "set" && argc >= 4) {
    for (int i = 3; i < argc; ++i) {
      if (!SetOne(argv[2], argv[i])) {
        std::fprintf(stderr, "set: cannot set %s on %s\n", argv[i], argv[2]);
        return 1;
      }
    }
    return 0;
  }
  return Usage(argv[0]);
}
