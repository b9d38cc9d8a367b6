// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace cellwarden::ui {

// Steps from one character of a text to the next: one byte, or two for a double-byte character
// of the system's ANSI code page. Given a pointer to a character, returns the one after it.
using CharStep = const char* (*)(const char* character);

const char* SingleByteStep(const char* character);

// The arguments of a whole command line as the process got it, after the program's path, up to
// the first one that comes out empty. Separators are the codes 1 to 32; pairs of double quotes
// where an argument would begin are skipped; a double quote opens a stretch in which separators
// are ordinary characters, up to the next double quote or the end; there is no escape.
std::vector<std::string> SplitCommandLine(const std::string& line, CharStep step = SingleByteStep);

// The arguments of a command line that the shell has split already: argv after the program. An
// empty element is skipped, as a pair of double quotes is in a whole line.
std::vector<std::string> ArgumentsFromArgv(int argc, const char* const* argv);

}  // namespace cellwarden::ui
