// SPDX-License-Identifier: MIT
#include "ui/window/later_start_windows.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace cellwarden::ui {
namespace {

constexpr LaterStartOutcome kOutcomes[] = {
    LaterStartOutcome::kRestarted, LaterStartOutcome::kStarted, LaterStartOutcome::kUnchanged,
    LaterStartOutcome::kBusy,      LaterStartOutcome::kFailed,
};

}  // namespace

COPYDATASTRUCT LaterStartData(const std::string& command_line) {
  COPYDATASTRUCT data{};
  data.dwData = kLaterStartTag;
  data.cbData = static_cast<DWORD>(command_line.size() + 1);
  data.lpData = const_cast<char*>(command_line.c_str());
  return data;
}

std::optional<std::vector<std::string>> LaterStartArguments(const COPYDATASTRUCT& data,
                                                            CharStep step) {
  if (data.dwData != kLaterStartTag || data.lpData == nullptr) return std::nullopt;
  // At least the program's path and its zero.
  if (data.cbData < 2 || data.cbData > kLaterStartMaxBytes) return std::nullopt;
  const auto* text = static_cast<const char*>(data.lpData);
  const size_t length = data.cbData - 1;
  if (text[length] != '\0' || std::memchr(text, '\0', length) != nullptr) return std::nullopt;
  return SplitCommandLine(std::string(text, length), step);
}

LRESULT LaterStartAnswer(LaterStartOutcome outcome) {
  const auto* found = std::find(std::begin(kOutcomes), std::end(kOutcomes), outcome);
  return static_cast<LRESULT>(found - std::begin(kOutcomes)) + 1;
}

std::optional<LaterStartOutcome> LaterStartOutcomeOf(DWORD_PTR answer) {
  if (answer < 1 || answer > std::size(kOutcomes)) return std::nullopt;
  return kOutcomes[answer - 1];
}

void AnswerWaitingLaterStartBeforeBox() {
  // Only another thread's message is waited for; the window's own controls call directly. Another
  // program that sent the message under way is released as well, which does it no harm.
  if (InSendMessage()) ReplyMessage(LaterStartAnswer(LaterStartOutcome::kFailed));
}

}  // namespace cellwarden::ui
