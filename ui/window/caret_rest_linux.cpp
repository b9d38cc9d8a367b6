// SPDX-License-Identifier: MIT
#include "ui/window/caret_rest_linux.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace cellwarden::ui {
namespace {

bool IsUserActivity(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
      return true;
    default:
      return false;
  }
}

}  // namespace

CaretRest::CaretRest(std::chrono::milliseconds idle_before_rest)
    : blink_flash_time_(QGuiApplication::styleHints()->cursorFlashTime()) {
  idle_.setSingleShot(true);
  idle_.setInterval(idle_before_rest);
  connect(&idle_, &QTimer::timeout, this, &CaretRest::Rest);
  QCoreApplication::instance()->installEventFilter(this);
  idle_.start();
}

CaretRest::~CaretRest() {
  QCoreApplication::instance()->removeEventFilter(this);
  if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(blink_flash_time_);
}

void CaretRest::Rest() {
  idle_.stop();
  resting_ = true;
  // A flash time of 0 leaves the caret shown without blinking; line edits follow the change.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::Wake() {
  if (resting_) {
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(blink_flash_time_);
  }
  idle_.start();
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  if (IsUserActivity(event->type())) Wake();
  return QObject::eventFilter(watched, event);
}

}  // namespace cellwarden::ui
