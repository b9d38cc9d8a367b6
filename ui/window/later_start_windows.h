// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/command_line.h"
#include "ui/form/main_form.h"

namespace cellwarden::ui {

// A later start hands its whole command line, with its terminating zero, to the running window
// in a WM_COPYDATA of this tag.
inline constexpr ULONG_PTR kLaterStartTag = 0x43574C53;  // "CWLS"
// Far more than five settings need; a larger message is no later start's.
inline constexpr size_t kLaterStartMaxBytes = 4096;

// The message data that hands `command_line` over; it points into `command_line`.
COPYDATASTRUCT LaterStartData(const std::string& command_line);

// The arguments of a later start's hand-over (after the program's path), split as at start-up;
// nullopt for data that is none: another tag, no text, more than kLaterStartMaxBytes, or not one
// zero-terminated line.
std::optional<std::vector<std::string>> LaterStartArguments(const COPYDATASTRUCT& data,
                                                            CharStep step);

// The window's answer to a hand-over it took, never 0; 0 is the answer to one it refused.
LRESULT LaterStartAnswer(LaterStartOutcome outcome);
// The outcome an answer tells; nullopt for a refusal or an answer no running window gives.
std::optional<LaterStartOutcome> LaterStartOutcomeOf(DWORD_PTR answer);

// A box opened while a later start waits for its answer comes from a failed start, and would keep
// that start waiting past its bound: the start hears of the failure first.
void AnswerWaitingLaterStartBeforeBox();

}  // namespace cellwarden::ui
