// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstddef>
#include <string>

#include "monitor/base/unique_handle_windows.h"
#include "ui/form/tray_icon.h"
#include "ui/window/window_owner_windows.h"

namespace cellwarden::ui {

// The shell calls back with this message when the mouse acts on the icon.
inline constexpr UINT kTrayCallbackMessage = WM_USER + 1024;
static_assert(kTrayCallbackMessage == 2048);

// The record's size up to its balloon fields, the form every shell since Windows 2000 takes:
// 488 bytes in a 32-bit program. Newer headers make the structure itself larger.
inline constexpr DWORD kNotifyIconDataSize = offsetof(NOTIFYICONDATAA, guidItem);
static_assert(sizeof(void*) != 4 || kNotifyIconDataSize == 488);

// The record for adding, changing or removing the program's one icon; the tooltip is cut to
// what the record holds.
NOTIFYICONDATAA TrayIconRecord(HWND callback_window, HICON icon, const std::string& tooltip);

// The notification-area side of the tray icon: a hidden window of its own that receives the
// shell's callbacks and its announcement of a new notification area, and the window actions
// that the tray icon's state machine asks for.
class Win32TrayActions final : public TrayActions {
 public:
  explicit Win32TrayActions(HICON icon);
  Win32TrayActions(const Win32TrayActions&) = delete;
  Win32TrayActions& operator=(const Win32TrayActions&) = delete;

  // The hidden window the shell talks to.
  HWND Window() const { return window_.Get(); }
  void SetMainWindow(HWND main_window) { main_window_ = main_window; }
  // The state machine that the shell's events go to; none until the form has made it.
  void SetTrayIcon(CoolTrayIcon* tray_icon) { tray_icon_ = tray_icon; }

  void HideMainWindow() override;
  void HideTaskbarEntry() override;
  void AddIcon(const std::string& tooltip) override;
  void ModifyIcon(const std::string& tooltip) override;
  void RemoveIcon() override;
  void RestoreApplication() override;
  void NormalizeWindowIfMinimized() override;
  void ShowMainWindow() override;
  void BringToFront() override;

 private:
  friend LRESULT CALLBACK OwnedWindowProcedure<Win32TrayActions>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void IconMouseEvent(LPARAM mouse_message);
  void Notify(DWORD action, const std::string& tooltip);

  HICON icon_;
  const UINT taskbar_created_;
  UniqueWindow window_;
  HWND main_window_ = nullptr;
  CoolTrayIcon* tray_icon_ = nullptr;
};

}  // namespace cellwarden::ui
