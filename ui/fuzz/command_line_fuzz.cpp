// SPDX-License-Identifier: MIT
// The command-line splitter against a state machine that reads the line one whole character at a
// time. The first byte of the input picks the code page: single bytes only, Shift-JIS lead bytes
// or those of the Chinese and Korean double-byte pages; the rest is the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/form/command_line.h"

namespace {

enum class CodePage { kSingleByte, kShiftJis, kChineseKorean };

CodePage code_page = CodePage::kSingleByte;

bool IsLeadByte(unsigned char byte) {
  switch (code_page) {
    case CodePage::kSingleByte:
      return false;
    case CodePage::kShiftJis:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case CodePage::kChineseKorean:
      return byte >= 0x81 && byte <= 0xFE;
  }
  return false;
}

// As CharNextA steps: past a lead byte and the byte after it.
const char* Step(const char* character) {
  return IsLeadByte(static_cast<unsigned char>(*character)) ? character + 2 : character + 1;
}

// The line as the process gets it ends at its first zero byte; a lead byte at its very end is a
// character by itself.
std::vector<std::string> Characters(const std::string& line) {
  const std::string text = line.substr(0, line.find('\0'));
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    const size_t length =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

bool IsSeparator(const std::string& character) {
  return character.size() == 1 && character[0] >= 1 && character[0] <= 32;
}

bool IsQuote(const std::string& character) { return character == "\""; }

enum class State { kBetween, kUnquoted, kQuoted };

// Every argument the line holds, the program's path first; the last one is empty when the line
// ends where an argument would begin or after a lone opening quote.
std::vector<std::string> AllArguments(const std::string& line) {
  const std::vector<std::string> characters = Characters(line);
  std::vector<std::string> arguments;
  std::string argument;
  State state = State::kBetween;
  for (size_t i = 0; i < characters.size(); ++i) {
    const std::string& c = characters[i];
    switch (state) {
      case State::kBetween:
        if (IsSeparator(c)) break;
        if (IsQuote(c) && i + 1 < characters.size() && IsQuote(characters[i + 1])) {
          ++i;
          break;
        }
        state = IsQuote(c) ? State::kQuoted : State::kUnquoted;
        if (!IsQuote(c)) argument += c;
        break;
      case State::kUnquoted:
        if (IsSeparator(c)) {
          arguments.push_back(argument);
          argument.clear();
          state = State::kBetween;
        } else if (IsQuote(c)) {
          state = State::kQuoted;
        } else {
          argument += c;
        }
        break;
      case State::kQuoted:
        if (IsQuote(c)) {
          state = State::kUnquoted;
        } else {
          argument += c;
        }
        break;
    }
  }
  arguments.push_back(argument);
  return arguments;
}

std::vector<std::string> Model(const std::string& line) {
  const std::vector<std::string> all = AllArguments(line);
  std::vector<std::string> counted;
  for (size_t i = 1; i < all.size() && !all[i].empty(); ++i) counted.push_back(all[i]);
  return counted;
}

void Print(const char* what, const std::vector<std::string>& arguments) {
  std::fprintf(stderr, "%s:", what);
  for (const std::string& argument : arguments) std::fprintf(stderr, " [%s]", argument.c_str());
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  code_page = static_cast<CodePage>(data[0] % 3);
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> arguments = cellwarden::ui::SplitCommandLine(line, Step);
  const std::vector<std::string> expected = Model(line);
  if (arguments != expected) {
    std::fprintf(stderr, "code page %d, line '%s'\n", static_cast<int>(code_page), line.c_str());
    Print("got", arguments);
    Print("expected", expected);
    std::abort();
  }
  return 0;
}
