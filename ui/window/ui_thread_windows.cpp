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
  RegisterHandOverWindowClass(&Win32UiThread::HandOverWindowProc);
  hand_over_window_.Reset(CreateWindowExA(0, kHandOverWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, GetModuleHandleA(nullptr), nullptr));
  SetWindowLongPtrA(hand_over_window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const HWND window = hand_over_window_.Get();
  SetWakeHook([window] { PostMessageA(window, kServeHandOvers, 0, 0); });
}

// The hook goes before the window it posts to.
Win32UiThread::~Win32UiThread() { SetWakeHook({}); }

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

LRESULT CALLBACK Win32UiThread::HandOverWindowProc(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam) {
  if (message == kServeHandOvers) {
    auto* ui = reinterpret_cast<Win32UiThread*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (ui != nullptr) ui->ServeHandOvers();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace cellwarden::ui
