// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "monitor/base/unique_handle_windows.h"
#include "ui/form/main_form.h"

namespace cellwarden::ui {

// One guard per session: a named mutex in the session's namespace. The system drops it with
// the last process that holds it, so a run that crashed blocks no later start.
class SessionMutex {
 public:
  // True when this process is now the session's guard; false while another one runs.
  bool TryTakeOver();
  // Holds the name beside a guard that does not answer, so that it outlives that one.
  void HoldBeside();

 private:
  UniqueKernelObject mutex_;
};

struct SessionStart {
  enum Kind {
    kGuard,       // this process guards the session
    kHandedOver,  // the running guard took this start's command line
    kRefused,     // the running guard answered, but did not take it
    kNoAnswer,    // a guard runs, but no window of it answered in time
  };
  Kind kind;
  std::optional<LaterStartOutcome> outcome;  // with kHandedOver
};

// At start-up: takes the session over, or hands `command_line` to the running guard's window, of
// `window_class`, and lets that window take the foreground. A guard that ends meanwhile leaves the
// session to this process.
SessionStart TakeOverOrHandOver(SessionMutex& mutex, const char* window_class,
                                const std::string& command_line);

// The program's start in a session: the exit code of a start that ends here, having handed its
// command line over and said so; nullopt when this process is to guard.
std::optional<int> StartInSession(SessionMutex& mutex, const char* window_class);

// Writes `line` and a line end to the standard error handle the program was given, if any.
void WriteToStandardError(std::string_view line);

}  // namespace cellwarden::ui
