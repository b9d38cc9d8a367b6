// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/main_form.h"

namespace cellwarden::ui {

// The exchange by which a later start hands its command line to the running guard of the
// session (docs/one-guard-per-session.md). The request:
//
//   cellwarden-later-start 1\n    the version line
//   <count>\n                     the number of arguments
//   <length>\n<bytes>             each argument: its length in bytes, then the bytes as they are
//
// Numbers are plain decimal (no sign, no leading zeros). The answer is one line, the outcome's
// name ("restarted\n"). Arguments may hold any bytes, newlines and NULs included.

// No request is longer: the running guard reads no more from one connection.
inline constexpr size_t kMostLaterStartRequestBytes = 4096;

// The request that hands over `arguments`, or nullopt when it would be longer than the most.
std::optional<std::string> LaterStartRequest(const std::vector<std::string>& arguments);

// Takes a request in pieces as they arrive. Once malformed it stays so; bytes after a complete
// request make it malformed.
class LaterStartRequestReader {
 public:
  enum class State {
    kIncomplete,  // what came so far begins a request
    kComplete,    // exactly one request came, nothing after it
    kMalformed,   // no request begins so, or it is too long, or more bytes follow it
  };

  State Add(std::string_view bytes);
  State Current() const { return state_; }
  // The arguments of a complete request.
  const std::vector<std::string>& Arguments() const { return arguments_; }

 private:
  std::string received_;
  std::vector<std::string> arguments_;
  State state_ = State::kIncomplete;
};

std::string LaterStartAnswer(LaterStartOutcome outcome);
// The outcome that a whole answer line (with its newline) names, or nullopt for any other text.
std::optional<LaterStartOutcome> ReadLaterStartAnswer(std::string_view line);
// No answer is longer.
inline constexpr size_t kMostLaterStartAnswerBytes = 16;

}  // namespace cellwarden::ui
