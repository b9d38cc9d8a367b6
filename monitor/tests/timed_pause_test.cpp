// SPDX-License-Identifier: MIT
#include "monitor/timed_pause.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <thread>

namespace cellwarden {
namespace {

// The UI thread waits in a pause while another thread hands a change over: the change is
// carried out during the wait, and the handing thread goes on before the pause is over.
TEST(TimedPauseTest, TheUiThreadCarriesOutHandOversWhileItWaits) {
  UiThread ui;
  std::atomic<bool> pause_over{false};
  std::atomic<bool> served_during_pause{false};
  std::thread monitor([&] {
    int label = 0;
    ui.HandOver([&] { label = 1; });
    served_during_pause = !pause_over && label == 1;
  });
  TimedPause(2500, ui);
  pause_over = true;
  monitor.join();
  EXPECT_TRUE(served_during_pause);
}

TEST(TimedPauseTest, HandOversAfterShutdownDoNotRun) {
  UiThread ui;
  ui.Shutdown();
  bool ran = false;
  std::thread monitor([&] { ui.HandOver([&] { ran = true; }); });
  monitor.join();
  EXPECT_FALSE(ran);
}

TEST(TimedPauseTest, AHandOverPassesOnWhatTheRoutineThrows) {
  UiThread ui;
  std::atomic<bool> caught{false};
  std::thread monitor([&] {
    try {
      ui.HandOver([] { throw std::runtime_error("label gone"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  ui.WaitServingHandOvers([&] { return caught.load(); }, std::chrono::milliseconds(5));
  monitor.join();
  EXPECT_TRUE(caught);
}

// A hand-over started before a pause runs while the handing thread pauses; its end is learnt
// after the pause, with what it threw, and a UI thread that has shut down leaves nothing to wait
// for.
TEST(TimedPauseTest, AStartedHandOverRunsDuringThePauseAndIsFinishedAfterIt) {
  UiThread ui;
  UiThread::HandOverInFlight flight;
  std::atomic<bool> ran{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> caught{false};
  std::thread monitor([&] {
    ui.StartHandOver(flight, [&] { ran = true; });
    while (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // "the pause"
    ui.FinishHandOver(flight);
    ui.FinishHandOver(flight);  // nothing started any more: returns at once
    finished = true;
    ui.StartHandOver(flight, [] { throw std::runtime_error("label gone"); });
    try {
      ui.FinishHandOver(flight);
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  ui.WaitServingHandOvers([&] { return caught.load(); }, std::chrono::milliseconds(5));
  monitor.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(caught);

  ui.Shutdown();
  bool ran_after_shutdown = false;
  std::thread late([&] {
    ui.StartHandOver(flight, [&] { ran_after_shutdown = true; });
    ui.FinishHandOver(flight);
  });
  late.join();
  EXPECT_FALSE(ran_after_shutdown);
}

// A UI thread that counts the times it went to sleep in a wait.
class SleepCountingUiThread final : public UiThread {
 public:
  int Sleeps() const { return sleeps_; }

 protected:
  void SleepUntilWoken(std::chrono::milliseconds round) override {
    ++sleeps_;
    UiThread::SleepUntilWoken(round);
  }

 private:
  std::atomic<int> sleeps_{0};
};

// At once: the pause is over when it is made, and the UI thread never sleeps in it.
TEST(TimedPauseTest, ZeroAndNegativeDurationsReturnAtOnce) {
  SleepCountingUiThread ui;
  for (int32_t milliseconds : {0, -5, std::numeric_limits<int32_t>::min()}) {
    EXPECT_TRUE(pause(milliseconds).Ended()) << milliseconds;
    TimedPause(milliseconds, ui);
  }
  EXPECT_EQ(ui.Sleeps(), 0);

  bool ended_off_the_ui_thread = false;
  std::thread other([&] {
    ended_off_the_ui_thread = pause(0).Ended();
    TimedPause(0, ui);
  });
  other.join();
  EXPECT_TRUE(ended_off_the_ui_thread);
}

}  // namespace
}  // namespace cellwarden
