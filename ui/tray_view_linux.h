#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

#include "ui/tray_icon.h"

namespace cellwarden::ui {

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

 private:
  QWidget& window_;
  QSystemTrayIcon icon_;
};

}  // namespace cellwarden::ui
