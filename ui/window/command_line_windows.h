// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace cellwarden::ui {

// Steps one character of the system's ANSI code page, so a double-byte character stays whole.
const char* AnsiCharStep(const char* character);

// The arguments of this process's whole command line, after the program's path.
std::vector<std::string> ProcessArguments();

// The full path of this process's program file.
std::string ProgramPath();

}  // namespace cellwarden::ui
