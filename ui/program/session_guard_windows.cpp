// SPDX-License-Identifier: MIT
#include "ui/program/session_guard_windows.h"

#include "ui/window/later_start_windows.h"

namespace cellwarden::ui {
namespace {

// "Local\": the namespace of the login session, so other users' sessions run guards of their own.
constexpr const char* kMutexName = "Local\\Cellwarden.SessionGuard";
// The running guard may be starting up itself, its window not made yet; its answer may wait for
// the restart of its monitor (2.5 s).
constexpr DWORD kAnswerMilliseconds = 5000;
constexpr DWORD kRetryMilliseconds = 50;

// The answer of `window`, or nullopt when it gave none in time.
std::optional<DWORD_PTR> HandOver(HWND window, const std::string& command_line) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Only the process in the foreground may hand the foreground on.
  AllowSetForegroundWindow(process);
  COPYDATASTRUCT data = LaterStartData(command_line);
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                          kAnswerMilliseconds, &answer) == 0) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace

bool SessionMutex::TryTakeOver() {
  mutex_.Reset(CreateMutexA(nullptr, FALSE, kMutexName));
  // A mutex that cannot be made at all says nothing of another guard: this one guards then.
  if (!mutex_ || GetLastError() != ERROR_ALREADY_EXISTS) return true;
  // Held by a later start, the name would outlive the running guard.
  mutex_.Reset();
  return false;
}

void SessionMutex::HoldBeside() { mutex_.Reset(CreateMutexA(nullptr, FALSE, kMutexName)); }

SessionStart TakeOverOrHandOver(SessionMutex& mutex, const char* window_class,
                                const std::string& command_line) {
  const DWORD start = GetTickCount();
  do {
    if (mutex.TryTakeOver()) return {SessionStart::kGuard, std::nullopt};
    // A guard that did not answer may have one beside it that does: each window is asked.
    for (HWND window = FindWindowExA(nullptr, nullptr, window_class, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, window_class, nullptr)) {
      if (const std::optional<DWORD_PTR> answer = HandOver(window, command_line)) {
        const std::optional<LaterStartOutcome> outcome = LaterStartOutcomeOf(*answer);
        return {outcome ? SessionStart::kHandedOver : SessionStart::kRefused, outcome};
      }
    }
    Sleep(kRetryMilliseconds);
  } while (GetTickCount() - start < kAnswerMilliseconds);
  return {SessionStart::kNoAnswer, std::nullopt};
}

std::optional<int> StartInSession(SessionMutex& mutex, const char* window_class) {
  const SessionStart start = TakeOverOrHandOver(mutex, window_class, GetCommandLineA());
  switch (start.kind) {
    case SessionStart::kGuard:
      return std::nullopt;
    case SessionStart::kHandedOver:
      WriteToStandardError(LaterStartLine(*start.outcome));
      return 0;
    case SessionStart::kRefused:
      WriteToStandardError(
          "Cellwarden is already running, but did not take this start's "
          "command line");
      return 1;
    case SessionStart::kNoAnswer:
      break;
  }
  // Two guards for a while are better than none.
  mutex.HoldBeside();
  WriteToStandardError(
      "Cellwarden is already running, but did not answer within 5 s; this start guards as well");
  return std::nullopt;
}

void WriteToStandardError(std::string_view line) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  WriteFile(error, "\r\n", 2, &written, nullptr);
}

}  // namespace cellwarden::ui
