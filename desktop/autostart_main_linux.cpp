// SPDX-License-Identifier: MIT
// cellwarden-autostart: has the guard start at every login, with the arguments given.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "desktop/autostart_entry.h"

namespace {

namespace fs = std::filesystem;
using cellwarden::desktop::ProgramArguments;

constexpr int kWrongArguments = 2;

constexpr const char* kUsage =
    "usage: cellwarden-autostart THRESHOLD MESSAGE SOUND HIBERNATE FORCE\n"
    "       cellwarden-autostart --off\n"
    "\n"
    "Writes the autostart entry $XDG_CONFIG_HOME/autostart/cellwarden.desktop (by default\n"
    "~/.config/autostart), which starts cellwarden at every login with exactly these five\n"
    "arguments, in place of an earlier entry: the threshold in mV (0 or more), then 1 or 0 for\n"
    "\"Message\", \"Sound\", \"Hibernate\" and \"Force\". Arguments the program would not take as\n"
    "given are refused, and nothing is written.\n"
    "--off removes the entry.\n";

// The XDG base directory rule: a relative XDG_CONFIG_HOME is to be ignored.
fs::path ConfigHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return config;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME is set");
  return fs::path(home) / ".config";
}

fs::path EntryPath() { return ConfigHome() / "autostart" / "cellwarden.desktop"; }

// The program installed beside this command.
fs::path ProgramPath() {
  std::error_code failed;
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed) throw std::runtime_error("cannot find where this command is installed");
  return self.parent_path() / "cellwarden";
}

// Written beside the entry and renamed over it, so a login never meets half an entry.
void WriteEntry(const fs::path& entry, const std::string& text) {
  fs::create_directories(entry.parent_path());
  const fs::path partial = entry.string() + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, entry);
}

int TurnOff() {
  const fs::path entry = EntryPath();
  if (fs::remove(entry)) {
    std::cout << "cellwarden-autostart: removed " << entry.string() << "\n";
  } else {
    std::cout << "cellwarden-autostart: there was no entry (" << entry.string() << ")\n";
  }
  return EXIT_SUCCESS;
}

int TurnOn(const ProgramArguments& arguments) {
  if (const auto refusal = cellwarden::desktop::RefusalOf(arguments)) {
    std::cerr << "cellwarden-autostart: " << *refusal << "; nothing was written\n";
    return kWrongArguments;
  }
  const fs::path program = ProgramPath();
  if (access(program.c_str(), X_OK) != 0) {
    std::cerr << "cellwarden-autostart: the program is not where it was installed: "
              << program.string() << "\n";
    return EXIT_FAILURE;
  }
  const fs::path entry = EntryPath();
  WriteEntry(entry, cellwarden::desktop::AutostartEntry(program.string(), arguments));
  std::cout << "cellwarden-autostart: at every login " << program.string();
  for (const std::string& argument : arguments) std::cout << " '" << argument << "'";
  std::cout << " starts (" << entry.string() << ")\n";
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  try {
    if (argc == 2 && (first == "--help" || first == "-h")) {
      std::cout << kUsage;
      return EXIT_SUCCESS;
    }
    if (argc == 2 && first == "--off") return TurnOff();
    if (argc == 6) return TurnOn({argv[1], argv[2], argv[3], argv[4], argv[5]});
  } catch (const std::exception& failure) {
    std::cerr << "cellwarden-autostart: " << failure.what() << "\n";
    return EXIT_FAILURE;
  }
  std::cerr << kUsage;
  return kWrongArguments;
}
