// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cellwarden::ui {

// The text a command line asks for instead of a guard: the usage for a lone "--help" or "-h",
// the version for a lone "--version". Any other command line, however wrong, starts the guard as
// its arguments say, so it asks for none (nullopt). `arguments` are those after the program.
std::optional<std::string> TextAskedFor(const std::vector<std::string>& arguments);

// What `cellwarden --help` prints: the arguments, how to choose a threshold, the log's place.
std::string UsageText();

// "cellwarden <version>" and a line end.
std::string VersionText();

}  // namespace cellwarden::ui
