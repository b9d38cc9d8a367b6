// SPDX-License-Identifier: MIT
#include "ui/window/tray_icon_linux.h"

#include <QApplication>
#include <QMouseEvent>

namespace cellwarden::ui {
namespace {

bool IsXTrayIcon(const QObject* object) {
  return object->isWidgetType() &&
         qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

MouseButton ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton:
      return MouseButton::kLeft;
    case Qt::MiddleButton:
      return MouseButton::kMiddle;
    default:
      return MouseButton::kRight;
  }
}

}  // namespace

bool TrayClicksOnRelease::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return IsXTrayIcon(watched);
    case QEvent::MouseButtonRelease:
      if (!IsXTrayIcon(watched)) return false;
      {
        // A button let go outside the icon is no click.
        const auto& release = static_cast<const QMouseEvent&>(*event);
        if (static_cast<QWidget*>(watched)->rect().contains(release.position().toPoint())) {
          tray_.IconClicked(ButtonOf(release));
        }
      }
      return true;
    default:
      return false;
  }
}

QtTrayActions::QtTrayActions(QWidget& window, const QIcon& icon) : window_(window), icon_(icon) {}

void QtTrayActions::ConnectTo(CoolTrayIcon& tray) {
  clicks_on_release_ = std::make_unique<TrayClicksOnRelease>(tray);
  QApplication::instance()->installEventFilter(clicks_on_release_.get());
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

// Asked at each minimise: a tray host that starts after the program counts from then on.
bool QtTrayActions::TrayHostAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayActions::BringToFront() {
  window_.raise();
  window_.activateWindow();
}

}  // namespace cellwarden::ui
