// SPDX-License-Identifier: MIT
#include "ui/form/command_line.h"

#include <algorithm>
#include <cstring>

namespace cellwarden::ui {
namespace {

// Splits a whole command line with a reader that walks it once, or filters an argv that is already
// split. SplitCommandLine drops the reader's first result and collects the rest until an empty
// one, which is also how the reader reports the end of the line.
bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

class LineReader {
 public:
  // The pointers lead into `line`, which must outlive the reader; the text ends at its first zero
  // byte.
  LineReader(const std::string& line, CharStep step)
      : at_(line.c_str()), end_(line.c_str() + std::strlen(line.c_str())), step_(step) {}

  // Reads the next argument; empty at the end of the line.
  std::string NextArgument() {
    SkipToArgument();
    std::string argument;
    bool quoted = false;
    while (at_ < end_) {
      if (*at_ == '"') {
        // Quotes switch the state and are dropped, even inside an argument: a"b c"d gives ab cd.
        quoted = !quoted;
        Step();
      } else if (!quoted && IsSeparator(*at_)) {
        break;
      } else {
        const char* from = at_;
        Step();
        // Appends the whole character, so the second byte of a double-byte one is never tested as
        // a quote or separator.
        argument.append(from, at_);
      }
    }
    return argument;
  }

 private:
  void SkipToArgument() {
    for (;;) {
      while (at_ < end_ && IsSeparator(*at_)) Step();
      if (end_ - at_ >= 2 && at_[0] == '"' && at_[1] == '"') {
        at_ += 2;
      } else {
        return;
      }
    }
  }

  // A lead byte at the very end must not carry the reader past the terminating zero.
  void Step() {
    const char* next = step_(at_);
    // A step function that does not move forward is pushed on by one byte, or the loops would
    // never end.
    if (next <= at_) next = at_ + 1;
    at_ = std::min(next, end_);
  }

  const char* at_;
  const char* const end_;
  const CharStep step_;
};

}  // namespace

const char* SingleByteStep(const char* character) { return character + 1; }

std::vector<std::string> SplitCommandLine(const std::string& line, CharStep step) {
  LineReader reader(line, step);
  reader.NextArgument();  // the program's own path
  std::vector<std::string> arguments;
  for (std::string argument = reader.NextArgument(); !argument.empty();
       argument = reader.NextArgument()) {
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::vector<std::string> ArgumentsFromArgv(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  }
  return arguments;
}

}  // namespace cellwarden::ui
