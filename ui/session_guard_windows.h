// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "ui/win32_handles_windows.h"

namespace cellwarden::ui {

// One guard per session: a named mutex in the session's namespace. The system drops it with
// the last process that holds it, so a run that crashed blocks no later start.
class SessionMutex {
 public:
  // True when this process is now the session's guard; false while another one runs.
  bool TryTakeOver();

 private:
  UniqueKernelObject mutex_;
};

enum class StartOutcome {
  kGuard,        // this process guards the session
  kBroughtBack,  // the running guard's window came back
  kNoAnswer,     // a guard runs, but its window did not answer
};

// At start-up: takes the session over, or asks the running guard's window, of `window_class`,
// to come back from the tray or from being minimised and lets it take the foreground. A guard
// that ends meanwhile leaves the session to this process.
StartOutcome TakeOverOrBringBack(SessionMutex& mutex, const char* window_class);

// The registered message with which a later start asks the running window to come back.
UINT BringBackMessage();

// Writes `line` and a line end to the standard error handle the program was given, if any.
void WriteToStandardError(const char* line);

}  // namespace cellwarden::ui
