// SPDX-License-Identifier: MIT
#include "ui/window/tray_icon_windows.h"

#include <algorithm>
#include <cstring>

namespace cellwarden::ui {
namespace {

constexpr const char* kTrayWindowClass = "CellwardenTrayIcon";
constexpr UINT kIconId = 1;

HWND CreateTrayWindow(WNDPROC procedure, void* actions) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kTrayWindowClass;
  RegisterClassA(&window_class);  // fails harmlessly when already registered
  // A hidden top-level window, not a message-only one: "TaskbarCreated" and the end-of-session
  // queries are broadcast to top-level windows only.
  return CreateWindowExA(0, kTrayWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleA(nullptr), actions);
}

}  // namespace

NOTIFYICONDATAA TrayIconRecord(HWND callback_window, HICON icon, const std::string& tooltip) {
  NOTIFYICONDATAA record{};
  record.cbSize = kNotifyIconDataSize;
  record.hWnd = callback_window;
  record.uID = kIconId;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = kTrayCallbackMessage;
  record.hIcon = icon;
  const size_t length = std::min(tooltip.size(), sizeof(record.szTip) - 1);
  std::memcpy(record.szTip, tooltip.data(), length);
  return record;
}

Win32TrayActions::Win32TrayActions(HICON icon)
    : icon_(icon), taskbar_created_(RegisterWindowMessageA("TaskbarCreated")) {
  window_.Reset(CreateTrayWindow(&OwnedWindowProcedure<Win32TrayActions>, this));
}

LRESULT Win32TrayActions::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kTrayCallbackMessage) {
    IconMouseEvent(lparam);
    return 0;
  }
  if (message == taskbar_created_) {
    if (tray_icon_ != nullptr) tray_icon_->TaskbarCreated();
    return 0;
  }
  if (message == WM_QUERYENDSESSION) return TRUE;  // the icon never holds up a logoff
  return DefWindowProcA(window, message, wparam, lparam);
}

void Win32TrayActions::IconMouseEvent(LPARAM mouse_message) {
  if (tray_icon_ == nullptr) return;
  // A click counts when the button is released.
  switch (static_cast<UINT>(mouse_message)) {
    case WM_LBUTTONUP:
      tray_icon_->IconClicked(MouseButton::kLeft);
      break;
    case WM_RBUTTONUP:
      tray_icon_->IconClicked(MouseButton::kRight);
      break;
    case WM_MBUTTONUP:
      tray_icon_->IconClicked(MouseButton::kMiddle);
      break;
    default:
      break;
  }
}

void Win32TrayActions::Notify(DWORD action, const std::string& tooltip) {
  NOTIFYICONDATAA record = TrayIconRecord(window_.Get(), icon_, tooltip);
  Shell_NotifyIconA(action, &record);  // a refusal changes nothing; the next announcement retries
}

void Win32TrayActions::HideMainWindow() { ShowWindow(main_window_, SW_HIDE); }

// The program's taskbar entry is the main window's own, so it went with the window.
void Win32TrayActions::HideTaskbarEntry() {}

void Win32TrayActions::AddIcon(const std::string& tooltip) { Notify(NIM_ADD, tooltip); }

void Win32TrayActions::ModifyIcon(const std::string& tooltip) { Notify(NIM_MODIFY, tooltip); }

void Win32TrayActions::RemoveIcon() { Notify(NIM_DELETE, {}); }

// The taskbar entry comes back with the window itself.
void Win32TrayActions::RestoreApplication() {}

// SW_RESTORE brings back a window that was maximised before it was minimised; out of the tray the
// window is in its normal state, which a second SW_RESTORE gives.
void Win32TrayActions::NormalizeWindowIfMinimized() {
  if (!IsIconic(main_window_)) return;
  ShowWindow(main_window_, SW_RESTORE);
  if (IsZoomed(main_window_)) ShowWindow(main_window_, SW_RESTORE);
}

// Not SW_SHOW, which the system may swap for the start-up show command while the program has
// not shown its main window that way yet; BringToFront activates it next.
void Win32TrayActions::ShowMainWindow() { ShowWindow(main_window_, SW_SHOWNA); }

void Win32TrayActions::BringToFront() { SetForegroundWindow(main_window_); }

}  // namespace cellwarden::ui
