// SPDX-License-Identifier: MIT
#include "ui/window/command_line_windows.h"

#include <windows.h>

#include "ui/form/command_line.h"

namespace cellwarden::ui {

const char* AnsiCharStep(const char* character) { return CharNextA(character); }

std::vector<std::string> ProcessArguments() {
  return SplitCommandLine(GetCommandLineA(), AnsiCharStep);
}

std::string ProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
  }
}

}  // namespace cellwarden::ui
