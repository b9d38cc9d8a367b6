// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cellwarden::desktop {

// The program's five arguments: threshold in mV, then "Message", "Sound", "Hibernate", "Force".
using ProgramArguments = std::array<std::string, 5>;

// Why the program would not take these arguments as given, or nullopt when it would. The program
// itself never complains: it falls back to 9300 mV for a threshold that is no whole number or a
// negative one, and reads an option other than 1 as unchecked, so an entry that starts it at every
// login must be right when it is written.
std::optional<std::string> RefusalOf(const ProgramArguments& arguments);

// One argument as a desktop entry's Exec key holds it: quoted when it has a character the key
// reserves, and with the escapes of both the quoting and the key's string value.
std::string ExecArgument(std::string_view argument);

// The autostart entry that starts `program` with `arguments`.
std::string AutostartEntry(std::string_view program, const ProgramArguments& arguments);

}  // namespace cellwarden::desktop
