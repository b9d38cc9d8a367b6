// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/base/regional_settings.h"
#include "monitor/base/unique_handle_windows.h"
#include "ui/form/form_layout.h"
#include "ui/form/main_form.h"
#include "ui/window/form_font_windows.h"
#include "ui/window/start_up_windows.h"
#include "ui/window/window_owner_windows.h"

namespace cellwarden::ui {

// The main window's class, by which a later start finds it.
inline constexpr const char* kFormWindowClass = "CellwardenForm";

// The main window on Windows: the controls of the form at their places, each mirroring its
// model. Clicks and typing go to the form logic; what the form changes comes back through the
// models' listeners. The window knows no rule of its own.
class Win32FormWindow {
 public:
  Win32FormWindow(TForm1& form, HICON large_icon, HICON small_icon,
                  RegionalSettingsSnapshot& regional);
  Win32FormWindow(const Win32FormWindow&) = delete;
  Win32FormWindow& operator=(const Win32FormWindow&) = delete;
  ~Win32FormWindow();

  HWND Handle() const { return window_.Get(); }
  // The control that mirrors the form's control of that name; nullptr for none.
  HWND ControlHandle(std::string_view name) const;

  // The first showing at start-up, as the program's show command asks.
  void ShowAtStartUp(StartUpShow show);

  // Runs `finish` when the session ends (WM_ENDSESSION), before the window lets it end: the
  // system may end the process as soon as the message is answered, so what the program does at
  // its end after the message loop (a beep putting the user's volume back) must be done here too.
  void AtSessionEnd(std::function<void()> finish) { at_session_end_ = std::move(finish); }

 private:
  struct ControlView {
    const ControlPlacement* placement;
    Control* model;
    HWND window;
  };

  friend LRESULT CALLBACK OwnedWindowProcedure<Win32FormWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void SetFonts();
  void ApplyFonts();
  void Mirror(const ControlView& view);
  void FitLabel(const ControlView& view);
  void ChangeDpi(UINT dpi, const RECT* suggested);
  void Command(int id, int code, HWND control);
  LRESULT TakeLaterStart(const COPYDATASTRUCT* data);
  // True when it gave the keyboard to a control.
  bool KeepFocus(bool activated);
  CoolTrayIcon* TrayIcon() { return form_.TrayIcon(); }

  TForm1& form_;
  RegionalSettingsSnapshot& regional_;
  // The DPI the window's controls and fonts are made for; the layout's pixels are scaled by it.
  UINT dpi_;
  // Each control's character height in the layout's pixels, chosen once from what it can show.
  FontSizes font_sizes_{};
  // By character height in the layout's pixels, made for dpi_; declared before the window, so
  // they outlive its controls.
  std::array<UniqueFont, kFontPixelHeight + 1> fonts_;
  UniqueWindow window_;
  std::vector<ControlView> controls_;
  HWND focused_ = nullptr;
  std::function<void()> at_session_end_;
};

}  // namespace cellwarden::ui
