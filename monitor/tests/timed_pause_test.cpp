#include "monitor/timed_pause.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(TimedPauseTest, ZeroAndNegativeDurationsReturnAtOnce) {
  UiThread ui;
  TimedPause(0, ui);
  TimedPause(-5, ui);
  std::thread other([&] { TimedPause(0, ui); });
  other.join();
}

}  // namespace
}  // namespace cellwarden
