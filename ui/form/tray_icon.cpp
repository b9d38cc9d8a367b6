// SPDX-License-Identifier: MIT
#include "ui/form/tray_icon.h"

namespace cellwarden::ui {

void CoolTrayIcon::SetHint(const std::string& hint) {
  tooltip_ = hint.substr(0, kMaxTooltip);
  if (icon_present_) actions_.ModifyIcon(tooltip_);
}

void CoolTrayIcon::SetPersistenttrayIcon(bool persistent) {
  persistent_ = persistent;
  if (persistent) {
    AddIconIfAbsent();
  } else {
    RemoveIconIfPresent();
  }
}

void CoolTrayIcon::WindowShownFirstTime() {
  if (state_ != TrayState::kStart) return;
  state_ = TrayState::kShown;
  actions_.BringToFront();
}

void CoolTrayIcon::ApplicationMinimized() {
  if (!minimize_to_tray_ || state_ == TrayState::kInTray || state_ == TrayState::kEnd) return;
  if (!actions_.TrayHostAvailable()) return;
  // The state goes first: hiding the window makes the view report events of its own.
  state_ = TrayState::kInTray;
  actions_.HideMainWindow();
  actions_.HideTaskbarEntry();
  AddIconIfAbsent();
}

void CoolTrayIcon::IconClicked(MouseButton button) {
  if (button != MouseButton::kLeft || !show_form_on_click_ || !icon_present_) return;
  ShowFromTray();
}

void CoolTrayIcon::ShowFromTray() {
  state_ = TrayState::kShown;
  actions_.RestoreApplication();
  actions_.NormalizeWindowIfMinimized();
  actions_.ShowMainWindow();
  actions_.BringToFront();
  if (!persistent_) RemoveIconIfPresent();
}

void CoolTrayIcon::BringBack() {
  if (state_ == TrayState::kEnd) return;
  if (state_ == TrayState::kInTray) {
    ShowFromTray();
    return;
  }
  actions_.NormalizeWindowIfMinimized();
  actions_.BringToFront();
}

void CoolTrayIcon::TaskbarCreated() {
  if (icon_present_) actions_.AddIcon(tooltip_);
}

void CoolTrayIcon::WindowShownAgain() {
  if (state_ != TrayState::kInTray) return;
  state_ = TrayState::kShown;
  if (!persistent_) RemoveIconIfPresent();
  actions_.BringToFront();
}

void CoolTrayIcon::WindowDestroyed() {
  if (state_ == TrayState::kEnd) return;
  state_ = TrayState::kEnd;
  RemoveIconIfPresent();
}

void CoolTrayIcon::AddIconIfAbsent() {
  if (icon_present_) return;
  icon_present_ = true;
  actions_.AddIcon(tooltip_);
}

void CoolTrayIcon::RemoveIconIfPresent() {
  if (!icon_present_) return;
  icon_present_ = false;
  actions_.RemoveIcon();
}

}  // namespace cellwarden::ui
