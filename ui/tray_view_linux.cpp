#include "ui/tray_view_linux.h"

namespace cellwarden::ui {

QtTrayActions::QtTrayActions(QWidget& window, const QIcon& icon) : window_(window), icon_(icon) {}

void QtTrayActions::ConnectTo(CoolTrayIcon& tray) {
  QObject::connect(&icon_, &QSystemTrayIcon::activated,
                   [&tray](QSystemTrayIcon::ActivationReason reason) {
                     switch (reason) {
                       case QSystemTrayIcon::Trigger:
                         return tray.IconClicked(MouseButton::kLeft);
                       case QSystemTrayIcon::Context:
                         return tray.IconClicked(MouseButton::kRight);
                       case QSystemTrayIcon::MiddleClick:
                         return tray.IconClicked(MouseButton::kMiddle);
                       default:
                         return;  // a double click's first click has done everything
                     }
                   });
}

void QtTrayActions::HideMainWindow() { window_.hide(); }

void QtTrayActions::HideTaskbarEntry() {}

void QtTrayActions::AddIcon(const std::string& tooltip) {
  icon_.setToolTip(QString::fromStdString(tooltip));
  icon_.show();
}

void QtTrayActions::ModifyIcon(const std::string& tooltip) {
  icon_.setToolTip(QString::fromStdString(tooltip));
}

void QtTrayActions::RemoveIcon() { icon_.hide(); }

// The taskbar entry comes back with the window itself.
void QtTrayActions::RestoreApplication() {}

void QtTrayActions::NormalizeWindowIfMinimized() {
  if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
}

void QtTrayActions::ShowMainWindow() { window_.show(); }

void QtTrayActions::BringToFront() {
  window_.raise();
  window_.activateWindow();
}

}  // namespace cellwarden::ui
