// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "monitor/ui_thread.h"
#include "ui/window/message_boxes_linux.h"

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAre;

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

// The watch's deadline, pushed back by the monitor's thread: the UI thread hears of it only at its
// new time, after a timer that lies between the two. Also the one built on CallAfter, which is
// left where no timerfd can be made.
TEST(QtUiThreadTest, ADeadlinePushedBackFromAnotherThreadRunsAtItsNewTimeOnly) {
  for (const bool on_call_after : {false, true}) {
    SCOPED_TRACE(on_call_after ? "on CallAfter" : "on a timerfd");
    QtUiThread ui;
    std::vector<std::string> ran;
    const auto routine = [&] { ran.emplace_back("deadline"); };
    const std::unique_ptr<Deadline> deadline =
        on_call_after ? ui.UiThread::MakeDeadline(routine) : ui.MakeDeadline(routine);
    deadline->SetAfter(std::chrono::milliseconds(300));
    std::thread([&] { deadline->SetAfter(std::chrono::milliseconds(2500)); }).join();
    QTimer::singleShot(1000, [&] { ran.emplace_back("between"); });

    EXPECT_TRUE(ProcessEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_THAT(ran, ElementsAre("between", "deadline"));
    ui.Shutdown();
  }
}

// A monitor's last holder may be its own thread, or the routine itself; and the end of the run
// takes the window away.
TEST(QtUiThreadTest, ADeadlineRunsNothingOnceGoneOrShutDown) {
  QtUiThread ui;
  int gone_runs = 0;
  int own_runs = 0;
  int late_runs = 0;
  bool later = false;
  std::unique_ptr<Deadline> gone = ui.MakeDeadline([&] { ++gone_runs; });
  std::unique_ptr<Deadline> late = ui.MakeDeadline([&] { ++late_runs; });
  std::unique_ptr<Deadline> own;
  own = ui.MakeDeadline([&] {
    ++own_runs;
    own.reset();
    std::thread([&] { late->SetAfter(std::chrono::milliseconds(0)); }).join();
    ui.Shutdown();
    QTimer::singleShot(1000, [&] { later = true; });
  });
  gone->SetAfter(std::chrono::milliseconds(10));
  own->SetAfter(std::chrono::milliseconds(20));
  std::thread([&] { gone.reset(); }).join();

  EXPECT_TRUE(ProcessEventsUntil([&] { return later; }));
  EXPECT_EQ(gone_runs, 0);
  EXPECT_EQ(own_runs, 1);
  EXPECT_EQ(late_runs, 0);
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
