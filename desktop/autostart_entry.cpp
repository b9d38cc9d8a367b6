// SPDX-License-Identifier: MIT
#include "desktop/autostart_entry.h"

#include "monitor/base/integer_text.h"

namespace cellwarden::desktop {

namespace {

constexpr std::array<std::string_view, 4> kOptionNames = {"Message", "Sound", "Hibernate", "Force"};

// The characters that the Exec key reserves: an argument with one of them must be quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these still take a backslash.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::optional<std::string> RefusalOf(const ProgramArguments& arguments) {
  const std::optional<int32_t> threshold = TryParseIntegerText(arguments[0]);
  if (!threshold) {
    return "the threshold " + Quoted(arguments[0]) +
           " is no correct voltage: give it in whole millivolts, such as 9300";
  }
  if (*threshold < 0) {
    return "the threshold " + Quoted(arguments[0]) + " seems too low: it must be 0 mV or more";
  }
  for (size_t i = 0; i < kOptionNames.size(); ++i) {
    const std::string& option = arguments[i + 1];
    const std::optional<int32_t> value = TryParseIntegerText(option);
    if (!value || (*value != 0 && *value != 1)) {
      return "\"" + std::string(kOptionNames[i]) + "\" must be 1 (on) or 0 (off), not " +
             Quoted(option);
    }
  }
  return std::nullopt;
}

std::string ExecArgument(std::string_view argument) {
  std::string word;
  const bool quote =
      argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  if (quote) word += '"';
  for (const char c : argument) {
    if (quote && kEscapedInQuotes.find(c) != std::string_view::npos) word += '\\';
    if (c == '%') word += '%';  // "%%" is a plain "%", not a field code
    word += c;
  }
  if (quote) word += '"';
  // The key's value is a string, whose own escape doubles every backslash.
  std::string value;
  for (const char c : word) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string AutostartEntry(std::string_view program, const ProgramArguments& arguments) {
  std::string exec = ExecArgument(program);
  for (const std::string& argument : arguments) exec += " " + ExecArgument(argument);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Cellwarden\n"
         "Comment=Guard the battery from the start of the session\n"
         "Exec=" +
         exec +
         "\n"
         "Icon=cellwarden\n"
         "Terminal=false\n";
}

}  // namespace cellwarden::desktop
