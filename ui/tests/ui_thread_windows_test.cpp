// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cellwarden::ui {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

// Runs the thread's message loop until `done`; a bound keeps a broken build from hanging the run.
bool DispatchMessagesUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  return true;
}

// The watch's deadline, pushed back by the monitor's thread: the UI thread hears of it only at its
// new time, after a timer that lies between the two.
TEST(Win32UiThreadTest, ADeadlinePushedBackFromAnotherThreadRunsAtItsNewTimeOnly) {
  Win32UiThread ui;
  std::vector<std::string> ran;
  const std::unique_ptr<Deadline> deadline = ui.MakeDeadline([&] { ran.emplace_back("deadline"); });
  deadline->SetAfter(milliseconds(1000));
  std::thread([&] { deadline->SetAfter(milliseconds(4000)); }).join();
  ui.CallAfter(milliseconds(2000), [&] { ran.emplace_back("between"); });

  EXPECT_TRUE(DispatchMessagesUntil([&] { return ran.size() == 2; }));
  EXPECT_THAT(ran, ElementsAre("between", "deadline"));
  ui.Shutdown();
}

// A monitor's last holder may be its own thread, or the routine itself; and the end of the run
// takes the window away.
TEST(Win32UiThreadTest, ADeadlineRunsNothingOnceGoneOrShutDown) {
  Win32UiThread ui;
  int gone_runs = 0;
  int own_runs = 0;
  int late_runs = 0;
  std::optional<std::chrono::steady_clock::time_point> quiet_until;
  std::unique_ptr<Deadline> gone = ui.MakeDeadline([&] { ++gone_runs; });
  std::unique_ptr<Deadline> late = ui.MakeDeadline([&] { ++late_runs; });
  std::unique_ptr<Deadline> own;
  own = ui.MakeDeadline([&] {
    ++own_runs;
    own.reset();
    std::thread([&] { late->SetAfter(milliseconds(0)); }).join();
    ui.Shutdown();
    quiet_until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  });
  gone->SetAfter(milliseconds(10));
  own->SetAfter(milliseconds(20));
  std::thread([&] { gone.reset(); }).join();

  EXPECT_TRUE(DispatchMessagesUntil(
      [&] { return quiet_until && std::chrono::steady_clock::now() > *quiet_until; }));
  EXPECT_EQ(gone_runs, 0);
  EXPECT_EQ(own_runs, 1);
  EXPECT_EQ(late_runs, 0);
}

}  // namespace
}  // namespace cellwarden::ui
