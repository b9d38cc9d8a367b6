// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "ui/form/tray_icon.h"

namespace cellwarden::ui {

// Clicks on the icon as the tray icon wants them, when the button is released. Qt's own icon in
// an X tray reports a click when the button is pressed; this takes the icon's mouse buttons
// from it. Icons of other trays (a desktop shell's) report their activation as they do.
class TrayClicksOnRelease final : public QObject {
 public:
  explicit TrayClicksOnRelease(CoolTrayIcon& tray) : tray_(tray) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CoolTrayIcon& tray_;
};

// The tray icon's actions on X11: the icon through the desktop's system tray, the window
// through the window manager. A window that is hidden has no taskbar entry there.
class QtTrayActions final : public TrayActions {
 public:
  QtTrayActions(QWidget& window, const QIcon& icon);

  // Reports clicks on the icon to `tray`; until then clicks do nothing.
  void ConnectTo(CoolTrayIcon& tray);

  void HideMainWindow() override;
  void HideTaskbarEntry() override;
  void AddIcon(const std::string& tooltip) override;
  void ModifyIcon(const std::string& tooltip) override;
  void RemoveIcon() override;
  void RestoreApplication() override;
  void NormalizeWindowIfMinimized() override;
  void ShowMainWindow() override;
  void BringToFront() override;
  bool TrayHostAvailable() const override;

 private:
  QWidget& window_;
  QSystemTrayIcon icon_;
  std::unique_ptr<TrayClicksOnRelease> clicks_on_release_;
};

}  // namespace cellwarden::ui
