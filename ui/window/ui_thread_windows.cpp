// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_windows.h"

namespace cellwarden::ui {
namespace {

constexpr UINT kServeHandOvers = WM_APP + 1;
constexpr const char* kHandOverWindowClass = "CellwardenHandOver";

void RegisterHandOverWindowClass(WNDPROC procedure) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kHandOverWindowClass;
  RegisterClassA(&window_class);  // fails harmlessly when already registered
}

}  // namespace

Win32UiThread::Win32UiThread() : woken_event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  RegisterHandOverWindowClass(&OwnedWindowProcedure<Win32UiThread>);
  hand_over_window_.Reset(CreateWindowExA(0, kHandOverWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, GetModuleHandleA(nullptr), this));
}

// The window's last messages, on its way out, reach nobody.
Win32UiThread::~Win32UiThread() { ReleaseWindowOwner(hand_over_window_.Get()); }

void Win32UiThread::PostServing() { PostMessageA(hand_over_window_.Get(), kServeHandOvers, 0, 0); }

void Win32UiThread::SleepUntilWoken(std::chrono::milliseconds round) {
  const auto timeout = static_cast<DWORD>(round.count());
  const HANDLE woken = woken_event_.Get();
  if (MsgWaitForMultipleObjects(1, &woken, FALSE, timeout, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    // Peeking delivers the sent messages; posted input stays queued until the wait is over.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void Win32UiThread::Wake() {
  UiThread::Wake();
  SetEvent(woken_event_.Get());
}

LRESULT Win32UiThread::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kServeHandOvers) {
    ServeHandOvers();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace cellwarden::ui
