// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace cellwarden::ui {

// The title of the application and of every message box: the program file's name up to its first
// ".", every letter after the first in lower case ("CELLWARDEN.EXE" gives "Cellwarden").
// `program_path` may name folders, with "/" or "\" between them.
std::string ApplicationTitle(std::string_view program_path);

}  // namespace cellwarden::ui
