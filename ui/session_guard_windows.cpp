// SPDX-License-Identifier: MIT
#include "ui/session_guard_windows.h"

#include <cstring>

namespace cellwarden::ui {
namespace {

// "Local\": the namespace of the login session, so other users' sessions run guards of their own.
constexpr const char* kMutexName = "Local\\Cellwarden.SessionGuard";
// The running guard may be starting up itself, its window not made yet.
constexpr DWORD kAnswerMilliseconds = 5000;
constexpr DWORD kRetryMilliseconds = 50;

}  // namespace

bool SessionMutex::TryTakeOver() {
  mutex_.Reset(CreateMutexA(nullptr, FALSE, kMutexName));
  // A mutex that cannot be made at all says nothing of another guard: this one guards then.
  if (!mutex_ || GetLastError() != ERROR_ALREADY_EXISTS) return true;
  // Held by a later start, the name would outlive the running guard.
  mutex_.Reset();
  return false;
}

UINT BringBackMessage() {
  static const UINT message = RegisterWindowMessageA("Cellwarden.BringBack");
  return message;
}

StartOutcome TakeOverOrBringBack(SessionMutex& mutex, const char* window_class) {
  const DWORD start = GetTickCount();
  do {
    if (mutex.TryTakeOver()) return StartOutcome::kGuard;
    if (HWND window = FindWindowA(window_class, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      // Only the process in the foreground may hand the foreground on.
      AllowSetForegroundWindow(process);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutA(window, BringBackMessage(), 0, 0, SMTO_ABORTIFHUNG,
                              kAnswerMilliseconds, &answer) != 0) {
        return StartOutcome::kBroughtBack;
      }
    }
    Sleep(kRetryMilliseconds);
  } while (GetTickCount() - start < kAnswerMilliseconds);
  return StartOutcome::kNoAnswer;
}

void WriteToStandardError(const char* line) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  WriteFile(error, "\r\n", 2, &written, nullptr);
}

}  // namespace cellwarden::ui
