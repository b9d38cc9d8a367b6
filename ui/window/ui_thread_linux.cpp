// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_linux.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cellwarden::ui {
namespace {

thread_local bool serving_from_event_loop = false;

}  // namespace

bool QtUiThread::Post(std::function<void()> routine) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(routine), Qt::QueuedConnection);
  return true;
}

void QtUiThread::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  UiThread::Shutdown();
}

void QtUiThread::PostServing() {
  Post([this] {
    serving_from_event_loop = true;
    ServeHandOvers();
    serving_from_event_loop = false;
  });
}

bool QtUiThread::ServingFromEventLoop() { return serving_from_event_loop; }

}  // namespace cellwarden::ui
