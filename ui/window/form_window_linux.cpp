// SPDX-License-Identifier: MIT
#include "ui/window/form_window_linux.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>

#include "ui/form/form_layout.h"
#include "ui/window/form_font_linux.h"
#include "ui/window/form_widgets_linux.h"

namespace cellwarden::ui {

FormWindow::FormWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setWindowTitle(
      QString::fromUtf8(kFormCaption.data(), static_cast<qsizetype>(kFormCaption.size())));
  setFixedSize(kClientWidth, kClientHeight);
  // The button-highlight colour of the desktop's scheme, white in the usual ones.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Light));
  setPalette(colours);
  setAutoFillBackground(true);
  move(0, 0);
}

void FormWindow::Bind(TForm1& form, const RegionalSettings& regional) {
  form_ = &form;
  BuildFormWidgets(*this, form, FormFonts(TextsTheWindowCanShow(form, regional)));
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || form_ == nullptr) return;
  // Hiding the window from inside its own state change confuses the window manager.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (CoolTrayIcon* tray = form_->TrayIcon()) tray->ApplicationMinimized();
      },
      Qt::QueuedConnection);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (form_ == nullptr || form_->TrayIcon() == nullptr) return;
  if (shown_before_) {
    form_->TrayIcon()->WindowShownAgain();
  } else {
    shown_before_ = true;
    form_->TrayIcon()->WindowShownFirstTime();
  }
}

// Closing the window ends the program, also while an alarm's box is still open.
void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  QApplication::quit();
}

}  // namespace cellwarden::ui
