// SPDX-License-Identifier: MIT
#include "ui/form/later_start_message.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cellwarden::ui {
namespace {

// Builds and parses the length-prefixed request that carries a later start's arguments to the
// running window, and turns outcomes into answer lines and back. The reader keeps the bytes it has
// received and parses them again from the start on each Add, so a piece may end anywhere, even
// inside a number. A request that can no longer become valid is refused without waiting for the
// rest.
constexpr std::string_view kVersionLine = "cellwarden-later-start 1\n";
// Enough for any number a request within its bound can hold.
constexpr size_t kMostDigits = 4;

enum class Step { kMore, kDone, kWrong };

// Reads the number line at `at` and moves past it.
Step ReadNumber(std::string_view text, size_t& at, size_t& number) {
  number = 0;
  for (size_t i = at; i < text.size(); ++i) {
    const size_t digits = i - at;
    const char c = text[i];
    // The newline is tested before the digit limit, so "4096\n" passes while a fifth digit is
    // refused at once. "0\n" is a number, but "07" fails at the 7.
    if (c == '\n') {
      if (digits == 0) return Step::kWrong;
      at = i + 1;
      return Step::kDone;
    }
    const bool leading_zero = digits == 1 && number == 0;
    if (c < '0' || c > '9' || digits == kMostDigits || leading_zero) return Step::kWrong;
    number = number * 10 + static_cast<size_t>(c - '0');
  }
  // `at` has not moved, which is harmless because the next Add parses from the beginning.
  return Step::kMore;
}

using State = LaterStartRequestReader::State;

State StateOf(Step step) { return step == Step::kMore ? State::kIncomplete : State::kMalformed; }

State Parse(std::string_view text, std::vector<std::string>& arguments) {
  // Compares only what has arrived: "cell" is incomplete, "cellx" already malformed.
  const size_t head = std::min(text.size(), kVersionLine.size());
  if (text.substr(0, head) != kVersionLine.substr(0, head)) return State::kMalformed;
  if (text.size() < kVersionLine.size()) return State::kIncomplete;
  size_t at = kVersionLine.size();
  size_t count = 0;
  if (const Step step = ReadNumber(text, at, count); step != Step::kDone) return StateOf(step);
  // Every argument takes two bytes at least: more than fit in the bound can never come.
  if (count > (kMostLaterStartRequestBytes - at) / 2) return State::kMalformed;
  arguments.clear();
  while (arguments.size() < count) {
    size_t length = 0;
    if (const Step step = ReadNumber(text, at, length); step != Step::kDone) return StateOf(step);
    // `at` lies within the text, which Add keeps within the bound, so neither subtraction wraps.
    // With `at` at 30, a length of 4067 is refused, since only 4066 bytes may follow.
    if (length > kMostLaterStartRequestBytes - at) return State::kMalformed;
    if (text.size() - at < length) return State::kIncomplete;
    arguments.emplace_back(text.substr(at, length));
    at += length;
  }
  return at == text.size() ? State::kComplete : State::kMalformed;
}

constexpr std::array<std::pair<LaterStartOutcome, std::string_view>, 5> kAnswers{{
    {LaterStartOutcome::kRestarted, "restarted\n"},
    {LaterStartOutcome::kStarted, "started\n"},
    {LaterStartOutcome::kUnchanged, "unchanged\n"},
    {LaterStartOutcome::kBusy, "busy\n"},
    {LaterStartOutcome::kFailed, "failed\n"},
}};

}  // namespace

std::optional<std::string> LaterStartRequest(const std::vector<std::string>& arguments) {
  std::string request(kVersionLine);
  request += std::to_string(arguments.size()) + "\n";
  for (const std::string& argument : arguments) {
    request += std::to_string(argument.size()) + "\n";
    request += argument;
    // Stops copying as soon as the bound is passed; exactly 4096 bytes are still allowed, as in
    // the reader.
    if (request.size() > kMostLaterStartRequestBytes) return std::nullopt;
  }
  if (request.size() > kMostLaterStartRequestBytes) return std::nullopt;
  return request;
}

LaterStartRequestReader::State LaterStartRequestReader::Add(std::string_view bytes) {
  if (bytes.empty() || state_ == State::kMalformed) return state_;
  if (state_ == State::kComplete || bytes.size() > kMostLaterStartRequestBytes - received_.size()) {
    arguments_.clear();
    return state_ = State::kMalformed;
  }
  received_ += bytes;
  state_ = Parse(received_, arguments_);
  // Parse fills the vector as it goes, so arguments read from an unfinished or malformed request
  // are dropped here.
  if (state_ != State::kComplete) arguments_.clear();
  return state_;
}

std::string LaterStartAnswer(LaterStartOutcome outcome) {
  for (const auto& [known, line] : kAnswers) {
    if (known == outcome) return std::string(line);
  }
  // An outcome missing from the table is answered with its last entry, so kFailed has to stay
  // last.
  return std::string(kAnswers.back().second);
}

std::optional<LaterStartOutcome> ReadLaterStartAnswer(std::string_view line) {
  for (const auto& [outcome, known] : kAnswers) {
    if (known == line) return outcome;
  }
  return std::nullopt;
}

}  // namespace cellwarden::ui
