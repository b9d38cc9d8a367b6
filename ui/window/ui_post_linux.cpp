// SPDX-License-Identifier: MIT
#include "ui/window/ui_post_linux.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cellwarden::ui {

bool QtUiPost::Post(std::function<void()> routine) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(routine), Qt::QueuedConnection);
  return true;
}

void QtUiPost::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

void QtUiPost::ServeHandOversOf(UiThread& ui) {
  ui.SetWakeHook([this, &ui] { Post([&ui] { ui.ServeHandOvers(); }); });
}

}  // namespace cellwarden::ui
