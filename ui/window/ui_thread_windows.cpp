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

thread_local bool serving_from_message_loop = false;

}  // namespace

bool Win32UiThread::ServingFromMessageLoop() { return serving_from_message_loop; }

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

void Win32UiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  const UINT_PTR id = next_timer_++;
  if (SetTimer(hand_over_window_.Get(), id, static_cast<UINT>(delay.count()), nullptr) == 0) return;
  timers_.emplace(id, std::move(routine));
}

LRESULT Win32UiThread::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kServeHandOvers) {
    serving_from_message_loop = true;
    ServeHandOvers();
    serving_from_message_loop = false;
    return 0;
  }
  if (message == WM_TIMER) {
    // Each of these timers fires once.
    KillTimer(window, wparam);
    const auto timer = timers_.find(wparam);
    if (timer == timers_.end()) return 0;
    const std::function<void()> routine = std::move(timer->second);
    timers_.erase(timer);
    routine();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace cellwarden::ui
