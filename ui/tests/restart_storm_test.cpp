// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alarm/deadline_runner.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"
#include "ui/form/main_form.h"
#include "ui/program/frettchen_factory.h"
#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using cellwarden::testing::FakeWorld;

constexpr int kRestarts = 1000;
// Only a guard against a hang, so that a deadlock fails the test instead of stalling the run.
constexpr auto kGiveUpAfter = std::chrono::seconds(20);
constexpr std::chrono::milliseconds kRound{1};

// Each real monitor as the window started it, with what the window did to it.
struct StartedMonitor {
  std::shared_ptr<FrettchenMonitor> monitor;
  bool Ended() const { return monitor->frettchen().Ended(); }
  int stops = 0;                   // stop requests the window sent to this monitor
  bool ended_before_stop = false;  // had ended when its first stop request came
};

// Starts real monitors over the fakes and keeps each one, to see every stop request arrive at the
// monitor it was meant for. UI thread only.
class WatchedFactory final : public MonitorFactory {
 public:
  explicit WatchedFactory(MonitorServices services) : factory_(std::move(services)) {}

  std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                  const MonitorDisplay& display) override {
    if (!started.empty() && !started.back()->Ended()) ++overlaps;
    // A record's address stays put while more are added.
    started.push_back(std::make_unique<StartedMonitor>());
    started.back()->monitor =
        std::static_pointer_cast<FrettchenMonitor>(factory_.Create(settings, display));
    return std::make_shared<Watched>(*started.back());
  }

  std::vector<std::unique_ptr<StartedMonitor>> started;
  int overlaps = 0;  // starts while the monitor being replaced was still running

 private:
  class Watched final : public Monitor {
   public:
    explicit Watched(StartedMonitor& record) : record_(record) {}
    void RequestStop() override {
      if (record_.stops++ == 0) record_.ended_before_stop = record_.Ended();
      record_.monitor->RequestStop();
    }
    bool Guarding() const override { return record_.monitor->Guarding(); }

   private:
    StartedMonitor& record_;
  };

  FrettchenFactory factory_;
};

// The window's restart wait: serves hand-overs on the UI thread until the monitor being replaced
// has ended or, every other time, only until some monitor has handed something over, so that the
// replaced one may still be finishing its cycle beside its successor.
class HandOverPauser final : public Pauser {
 public:
  HandOverPauser(UiThread& ui, const WatchedFactory& monitors, const int& hand_overs)
      : ui_(ui), monitors_(monitors), hand_overs_(hand_overs) {}

  void TimedPause(int32_t) override {
    const StartedMonitor& replaced = *monitors_.started.back();
    const bool overlap = waits_++ % 2 == 1;
    const int before = hand_overs_;
    WaitOrGiveUp([&] { return replaced.Ended() || (overlap && hand_overs_ > before); });
  }

  // Serves hand-overs until `done`; false after the guard's time, when it gives up.
  bool WaitOrGiveUp(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
    ui_.WaitServingHandOvers(
        [&] {
          if (done()) return true;
          if (std::chrono::steady_clock::now() < give_up) return false;
          gave_up = true;
          return true;
        },
        kRound);
    return !gave_up;
  }

  bool gave_up = false;

 private:
  UiThread& ui_;
  const WatchedFactory& monitors_;
  const int& hand_overs_;
  int waits_ = 0;
};

// Monitor pauses in virtual time that let the other threads run in between.
std::shared_ptr<cellwarden::testing::VirtualPauser> YieldingPauser(FakeWorld& world) {
  auto pauser = std::make_shared<cellwarden::testing::VirtualPauser>(world.clock);
  pauser->SetHook([](int, int32_t) { std::this_thread::yield(); });
  return pauser;
}

// Runs each capacity read at once on the window's thread. The storm is about stop requests; a
// thread for each of a thousand capacity reads would only load the machine (under Wine, its
// server most of all) until a restart's wait ran past its guard.
class InlineRunner final : public alarm::DeadlineRunner {
 public:
  bool RunWithin(std::chrono::milliseconds, std::function<void()> job) override {
    job();
    return true;
  }
  bool FinishWithin(std::chrono::milliseconds) override { return true; }
};

MonitorServices StormServices(const FakeWorld& world) {
  MonitorServices services = world.Services();
  services.capacity_runner = std::make_shared<InlineRunner>();
  return services;
}

struct StormWorld {
  StormWorld() {
    monitor_world.pauser = YieldingPauser(monitor_world);
    form.current.SetListener([this] { ++hand_overs; });
  }
  // After a failure, whatever still runs is stopped and kept away from the window.
  ~StormWorld() {
    for (const auto& started : monitors.started) started->monitor->RequestStop();
    monitor_world.ui->Shutdown();
  }

  bool OldMonitorsEnded() const {
    for (size_t k = 0; k + 1 < monitors.started.size(); ++k) {
      if (!monitors.started[k]->Ended()) return false;
    }
    return true;
  }

  FakeWorld monitor_world;
  WatchedFactory monitors{StormServices(monitor_world)};
  int hand_overs = 0;  // changes of the voltage label, on the UI thread
  HandOverPauser window_pauser{*monitor_world.ui, monitors, hand_overs};
  testing::FormWorld recording;
  TForm1 form{{monitors, window_pauser, recording.dialogs, recording.tray}};
};

TEST(RestartStormTest, AThousandRestartsEachStopTheirOwnMonitorAndLeaveOneRunning) {
  StormWorld world;
  world.form.FormCreate({"9300", "0", "0", "0", "0"});

  for (int restart = 0; restart < kRestarts && !world.window_pauser.gave_up; ++restart)
    world.form.Button2Click();
  ASSERT_FALSE(world.window_pauser.gave_up) << "a restart's wait never ended";
  ASSERT_TRUE(world.window_pauser.WaitOrGiveUp([&] { return world.OldMonitorsEnded(); }))
      << "a stopped monitor goes on running";

  const auto& started = world.monitors.started;
  ASSERT_EQ(started.size(), static_cast<size_t>(kRestarts + 1));
  for (size_t k = 0; k + 1 < started.size(); ++k) {
    SCOPED_TRACE("monitor " + std::to_string(k + 1));
    EXPECT_EQ(started[k]->stops, 1);
    EXPECT_FALSE(started[k]->ended_before_stop);  // ended by nothing but its own stop request
  }
  EXPECT_GT(world.monitors.overlaps, 0) << "no restart overlapped an old monitor's last cycle";
  const StartedMonitor& last = *started.back();
  EXPECT_EQ(last.stops, 0);
  EXPECT_FALSE(last.Ended()) << "the newest monitor no longer guards";
  EXPECT_EQ(world.form.Button2.Text(), "actualize");
  EXPECT_TRUE(world.recording.calls->Calls().empty());  // no message, no error report

  world.form.Values().monitor->RequestStop();
  EXPECT_TRUE(world.window_pauser.WaitOrGiveUp([&] { return last.Ended(); }));
}

}  // namespace
}  // namespace cellwarden::ui
