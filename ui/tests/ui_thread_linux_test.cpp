// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_linux.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "monitor/ui_thread.h"
#include "ui/window/message_boxes_linux.h"

namespace cellwarden::ui {
namespace {

// Runs the event loop until `done`; a deadline keeps a broken build from hanging the test run.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

QMessageBox* ShownBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  }
  return nullptr;
}

TEST(QtUiThreadTest, AHandOverIsCarriedOutByTheEventLoop) {
  QtUiThread ui;
  std::atomic<bool> ran{false};
  std::atomic<bool> returned{false};

  std::thread monitor([&] {
    ui.HandOver([&] { ran = true; });
    returned = true;
  });
  const bool served = ProcessEventsUntil([&] { return returned.load(); });
  if (!served) ui.Shutdown();  // lets the monitor go
  monitor.join();

  EXPECT_TRUE(served);
  EXPECT_TRUE(ran);
  ui.Shutdown();
}

// The watch on a monitor's readings runs on these timers, which must not reach a window that the
// end of the run has taken away.
TEST(QtUiThreadTest, ATimerRunsFromTheEventLoopButNotOnceShutDown) {
  QtUiThread ui;
  bool ran = false;
  bool shut_down = false;
  bool ran_after_shutdown = false;
  bool later = false;
  ui.CallAfter(std::chrono::milliseconds(10), [&] { ran = true; });
  ui.CallAfter(std::chrono::milliseconds(10), [&] {
    ui.CallAfter(std::chrono::milliseconds(0), [&] { ran_after_shutdown = true; });
    ui.Shutdown();
    shut_down = true;
    QTimer::singleShot(1500, [&] { later = true; });
  });
  EXPECT_FALSE(ran);  // not before the event loop runs it
  EXPECT_TRUE(ProcessEventsUntil([&] { return ran && shut_down && later; }));
  EXPECT_FALSE(ran_after_shutdown);
}

TEST(QtAlarmMessageBoxesTest, TheMonitorWaitsForItsBoxWhileTheWindowStaysUsable) {
  QtUiThread ui;
  QtAlarmMessageBoxes boxes("cellwarden", ui);
  QWidget window;
  window.show();
  std::atomic<bool> returned{false};

  std::thread monitor([&] {
    boxes.Show("connect immediately to AC-Power or battery will be damaged");
    returned = true;
  });
  ASSERT_TRUE(ProcessEventsUntil([] { return ShownBox() != nullptr; }));
  QMessageBox* box = ShownBox();
  EXPECT_EQ(box->windowTitle(), "cellwarden");
  EXPECT_EQ(box->text(), "connect immediately to AC-Power or battery will be damaged");
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_FALSE(QApplication::activeModalWidget());
  EXPECT_FALSE(returned);

  box->button(QMessageBox::Ok)->click();
  const bool closed = ProcessEventsUntil([&] { return returned.load(); });
  if (closed) {
    monitor.join();
  } else {
    monitor.detach();  // still waiting for a box that never went
  }
  EXPECT_TRUE(closed);
  ui.Shutdown();
}

TEST(QtAlarmMessageBoxesTest, NothingIsWaitedForOnceTheEventLoopHasEnded) {
  QtUiThread ui;
  QtAlarmMessageBoxes boxes("cellwarden", ui);
  ui.Shutdown();
  std::thread monitor(
      [&] { boxes.Show("connect immediately to AC-Power or battery will be damaged"); });
  monitor.join();  // returns at once
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownBox(), nullptr);
}

}  // namespace
}  // namespace cellwarden::ui
