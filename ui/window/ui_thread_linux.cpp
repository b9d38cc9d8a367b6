// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_linux.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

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

void QtUiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  // Whole seconds are close enough for what waits here, and timers due together share a wakeup.
  QTimer::singleShot(delay, Qt::VeryCoarseTimer, QCoreApplication::instance(), std::move(routine));
}

bool QtUiThread::ServingFromEventLoop() { return serving_from_event_loop; }

}  // namespace cellwarden::ui
