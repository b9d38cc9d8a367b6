// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/frettchen.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using ::testing::ElementsAreArray;
using testing::FakeBattery;
using testing::FakeWorld;

// What one cycle's reading does.
enum class Outcome { kRead, kRefused, kUnknown, kNoBattery, kHung };

struct Reading {
  Outcome outcome;
  uint32_t voltage = 0;  // of kRead, and of kHung once it returns
};

Reading Read(uint32_t voltage) { return {Outcome::kRead, voltage}; }
Reading Hung(uint32_t voltage) { return {Outcome::kHung, voltage}; }
constexpr Reading kRefused{Outcome::kRefused};
constexpr Reading kUnknown{Outcome::kUnknown};
constexpr Reading kNoBattery{Outcome::kNoBattery};

std::vector<Reading> Times(int count, Reading reading) {
  return std::vector<Reading>(static_cast<size_t>(count), reading);
}

std::vector<Reading> Then(std::vector<std::vector<Reading>> parts) {
  std::vector<Reading> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// How long a hung reading takes to return.
constexpr int64_t kHangMilliseconds = 31000;

constexpr const char* kLost =
    "MessageWithoutWaiting the battery's voltage cannot be read: no alarm can come until it can";
constexpr const char* kStarted =
    "info monitor started: threshold 9300 mV, message on, sound off, hibernate off, force off, "
    "log on";
constexpr const char* kStartedWithoutLog =
    "info monitor started: threshold 9300 mV, message on, sound off, hibernate off, force off, "
    "log off";

// A day of readings five seconds apart.
constexpr int kReadingsPerDay = 17280;

std::string LostLine(const std::string& failure) {
  return "warning no battery reading for 30 s, no alarm can come until one is taken: " + failure;
}

struct OutageCase {
  const char* name;
  std::vector<Reading> readings;   // one a cycle; after the last the monitor is asked to stop
  std::vector<std::string> calls;  // paused, logged and told, a run of the same call as one
  std::vector<std::string> current;
  std::vector<std::string> journal;
  int wakeups;  // of the UI thread by its timers: only where a reading was overdue, or told
  bool log = true;
};

void PrintTo(const OutageCase& c, std::ostream* os) { *os << c.name; }

// The battery's script: the voltages of the readings that reach the status query, and which of
// those queries hang.
void Script(FakeWorld& world, const std::vector<Reading>& readings) {
  std::deque<std::optional<uint32_t>> voltages;
  std::vector<int> hung_queries;
  for (const Reading& reading : readings) {
    switch (reading.outcome) {
      case Outcome::kRead:
        voltages.emplace_back(reading.voltage);
        break;
      case Outcome::kHung:
        voltages.emplace_back(reading.voltage);
        hung_queries.push_back(static_cast<int>(voltages.size()));
        break;
      case Outcome::kRefused:
        voltages.emplace_back(std::nullopt);
        break;
      case Outcome::kUnknown:
        voltages.emplace_back(battery::kUnknownVoltage);
        break;
      case Outcome::kNoBattery:
        break;
    }
  }
  world.battery->Change([&](FakeBattery& b) {
    b.voltages = voltages;
    b.present = readings.front().outcome != Outcome::kNoBattery;
    // While the query hangs, time passes and the UI thread looks at the readings.
    b.during_status_query = [&world, hung_queries](int query) {
      if (std::find(hung_queries.begin(), hung_queries.end(), query) == hung_queries.end()) return;
      world.clock->AdvanceMilliseconds(kHangMilliseconds);
      world.ui->HandOver([&world] { world.timers->RunDueTimers(); });
    };
  });
}

// "Pause 5000", "Pause 5000" as "Pause 5000 x2".
std::vector<std::string> Runs(const std::vector<std::string>& calls) {
  std::vector<std::string> runs;
  for (size_t i = 0; i < calls.size();) {
    size_t end = i + 1;
    while (end < calls.size() && calls[end] == calls[i]) ++end;
    runs.push_back(end - i == 1 ? calls[i] : calls[i] + " x" + std::to_string(end - i));
    i = end;
  }
  return runs;
}

class FrettchenOutageTest : public ::testing::TestWithParam<OutageCase> {};

// The UI thread looks at the readings after every pause, as its timer would while time passes.
TEST_P(FrettchenOutageTest, TellsOnceWhenNoReadingComesFor30Seconds) {
  const OutageCase& c = GetParam();
  FakeWorld world;
  Script(world, c.readings);
  MonitorSettings settings;
  settings.threshold_mv = 9300;
  settings.message = true;
  settings.log = c.log;
  const size_t count = c.readings.size();
  auto monitor = testing::CreateWithPauseHook(world, settings, [&](int number, Frettchen& m) {
    world.ui->HandOver([&world] { world.timers->RunDueTimers(); });
    const auto next = static_cast<size_t>(number);
    if (next < count) {
      const bool present = c.readings[next].outcome != Outcome::kNoBattery;
      world.battery->Change([present](FakeBattery& b) { b.present = present; });
    } else {
      m.RequestStop();
    }
  });
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(Runs(world.calls->Calls()), ElementsAreArray(c.calls));
  EXPECT_THAT(world.current.History(), ElementsAreArray(c.current));
  EXPECT_THAT(world.journal->Lines(), ElementsAreArray(c.journal));
  EXPECT_EQ(world.timers->Wakeups(), c.wakeups);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, FrettchenOutageTest,
    ::testing::Values(
        OutageCase{"everyReadingTaken",
                   Times(3, Read(12000)),
                   {"StartLog 12000", "Pause 5000", "AppendLog 5000 12000", "Pause 5000",
                    "AppendLog 10000 12000", "Pause 5000"},
                   {"12000"},
                   {kStarted},
                   0},
        // A minute of refused readings: told once, 30 s after the last reading, and the kept
        // text is neither logged nor shown.
        OutageCase{"refusedAfterTheFirst",
                   Then({{Read(12000)}, Times(12, kRefused)}),
                   {"StartLog 12000", "Pause 5000 x6", kLost, "Pause 5000 x7"},
                   {"12000", "n/a"},
                   {kStarted, LostLine("the battery refused its status")},
                   2},
        OutageCase{"noBatteryFromTheStart",
                   Times(7, kNoBattery),
                   {"Pause 5000 x6", kLost, "Pause 5000"},
                   {"n/a"},
                   {kStarted, LostLine("no battery found")},
                   1},
        OutageCase{"unknownVoltage",
                   Then({{Read(12000)}, Times(7, kUnknown)}),
                   {"StartLog 12000", "Pause 5000 x6", kLost, "Pause 5000 x2"},
                   {"12000", "n/a"},
                   {kStarted, LostLine("the battery reports its voltage as unknown")},
                   1},
        // Two outages, each told and each over with its reading; the low one raises the alarm
        // at once.
        OutageCase{
            "twoOutagesThenALowReading",
            Then({{Read(12000)},
                  Times(7, kRefused),
                  {Read(11000)},
                  Times(7, kRefused),
                  {Read(9000)}}),
            {"StartLog 12000", "Pause 5000 x6", kLost, "Pause 5000 x2", "AppendLog 40000 11000",
             "Pause 5000 x6", kLost, "Pause 5000 x2", "AppendLog 80000 9000", "Pause 1000",
             "Message connect immediately to AC-Power or battery will be damaged"},
            {"12000", "n/a", "11000", "n/a", "9000"},
            {kStarted, LostLine("the battery refused its status"),
             "info battery read again: 11000 mV", LostLine("the battery refused its status"),
             "info battery read again: 9000 mV",
             "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
             "warning message"},
            2},
        // The monitor's thread is stuck in the read, so the UI thread tells.
        OutageCase{"hungRead",
                   {Read(12000), Read(11990), Hung(11980), Read(11970)},
                   {"StartLog 12000", "Pause 5000", "AppendLog 5000 11990", "Pause 5000", kLost,
                    "AppendLog 41000 11980", "Pause 5000", "AppendLog 46000 11970", "Pause 5000"},
                   {"12000", "11990", "n/a", "11980", "11970"},
                   {kStarted, LostLine("a reading of the battery has not returned"),
                    "info battery read again: 11980 mV"},
                   1},
        // A steady day wakes the UI thread for no look: each reading puts the look off. The
        // outage after it is told all the same, 30 s after the last reading.
        OutageCase{"aSteadyDayThenRefused",
                   Then({Times(kReadingsPerDay, Read(12000)), Times(7, kRefused)}),
                   {"Pause 5000 x" + std::to_string(kReadingsPerDay + 5), kLost, "Pause 5000 x2"},
                   {"12000", "n/a"},
                   {kStartedWithoutLog, LostLine("the battery refused its status")},
                   1,
                   false}),
    [](const ::testing::TestParamInfo<OutageCase>& case_info) { return case_info.param.name; });

// An hour of the system's sleep moves the local clock on, not the pauses: when the look at the
// readings comes right after the wakeup, before the pause that brings the next reading is over,
// nothing is overdue.
TEST(FrettchenOutageSleepTest, TheSystemsSleepIsNoOutage) {
  FakeWorld world;
  world.battery->Change([](FakeBattery& b) { b.voltages = {12000}; });
  MonitorServices services = world.Services();
  auto local = std::make_shared<testing::FakeClock>();
  services.clock = local;
  MonitorSettings settings;
  settings.threshold_mv = 9300;
  settings.message = settings.log = true;
  auto monitor =
      testing::CreateWithPauseHook(world, settings, services, [&](int number, Frettchen& m) {
        // The sixth pause is where the first look is due: the system slept in it.
        if (number == 6) local->AdvanceMilliseconds(3600000);
        world.ui->HandOver([&world] { world.timers->RunDueTimers(); });
        if (number == 8) m.RequestStop();
      });
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.current.History(), ElementsAreArray({"12000"}));
  EXPECT_THAT(world.journal->Lines(), ElementsAreArray({kStarted}));
}

// A battery whose information query does not return until the test lets it.
class StallingInformationDriver final : public battery::BatteryDriver {
 public:
  explicit StallingInformationDriver(std::shared_ptr<battery::BatteryDriver> inner)
      : inner_(std::move(inner)), answer_(released_.get_future().share()) {}

  void Release() { released_.set_value(); }

  std::vector<std::string> BatteryPaths() override { return inner_->BatteryPaths(); }
  std::unique_ptr<battery::BatteryDevice> Open(const std::string& path) override {
    std::unique_ptr<battery::BatteryDevice> device = inner_->Open(path);
    if (!device) return nullptr;
    return std::make_unique<Device>(std::move(device), answer_);
  }

 private:
  class Device final : public battery::BatteryDevice {
   public:
    Device(std::unique_ptr<battery::BatteryDevice> inner, std::shared_future<void> answer)
        : inner_(std::move(inner)), answer_(std::move(answer)) {}
    std::optional<uint32_t> QueryTag() override { return inner_->QueryTag(); }
    std::optional<battery::BatteryStatus> QueryStatus(uint32_t tag) override {
      return inner_->QueryStatus(tag);
    }
    std::optional<battery::BatteryInformation> QueryInformation(uint32_t tag) override {
      answer_.wait();
      return inner_->QueryInformation(tag);
    }

   private:
    std::unique_ptr<battery::BatteryDevice> inner_;
    std::shared_future<void> answer_;
  };

  std::shared_ptr<battery::BatteryDriver> inner_;
  std::promise<void> released_;
  std::shared_future<void> answer_;
};

// The capacity is read while the window makes the monitor; a battery that stalls there holds
// the window for the read's patience only, and the monitor starts and guards all the same.
TEST(FrettchenCapacityTest, ACapacityReadThatHangsLeavesTheLabelAndStartsTheMonitor) {
  FakeWorld world;
  auto stalling = std::make_shared<StallingInformationDriver>(world.battery);
  MonitorServices services = world.Services();
  services.battery = stalling;
  services.capacity_patience = std::chrono::milliseconds(10);
  MonitorSettings settings;
  settings.threshold_mv = 9300;
  world.battery->Change([](FakeBattery& b) { b.voltages = {12000, 9000}; });

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);
  stalling->Release();

  EXPECT_EQ(world.label5.Text(), "n/A");
  EXPECT_THAT(world.current.History(), ElementsAreArray({"12000", "9000"}));
  EXPECT_THAT(world.button2.History(), ElementsAreArray({"start monitoring"}));
}

}  // namespace
}  // namespace cellwarden
