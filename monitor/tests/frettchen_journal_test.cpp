// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "monitor/frettchen.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using ::testing::ElementsAreArray;
using testing::FakeBattery;
using testing::FakeWorld;

struct JournalCase {
  const char* name;
  std::deque<std::optional<uint32_t>> voltages;
  MonitorSettings settings;
  std::function<void(FakeWorld&)> arrange;
  std::vector<std::string> lines;
};

void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

MonitorSettings With(bool message, bool sound, bool hibernate, bool force, bool log = false) {
  MonitorSettings settings;
  settings.message = message;
  settings.sound = sound;
  settings.hibernate = hibernate;
  settings.force = force;
  settings.log = log;
  return settings;
}

class FrettchenJournalTest : public ::testing::TestWithParam<JournalCase> {};

// What an administrator finds in the journal after a run: one line per event, none per reading.
TEST_P(FrettchenJournalTest, RecordsEachEventOnceWithItsPriority) {
  const JournalCase& c = GetParam();
  FakeWorld world;
  world.battery->Change([&](FakeBattery& b) { b.voltages = c.voltages; });
  if (c.arrange) c.arrange(world);

  auto monitor = Frettchen::Create(c.settings, world.Display(), world.Services());
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.journal->Lines(), ElementsAreArray(c.lines));
}

const char* const kStartedWithAll =
    "info monitor started: threshold 9300 mV, message on, sound on, hibernate on, force on, "
    "log off";

INSTANTIATE_TEST_SUITE_P(
    Runs, FrettchenJournalTest,
    ::testing::Values(
        JournalCase{"alarmWithEveryAction",
                    {12000, 11000, 10000, 9000},
                    With(true, true, true, true),
                    {},
                    {kStartedWithAll,
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "beep at full volume, warning message, forced hibernation",
                     "info forced hibernation request accepted by the system"}},
        JournalCase{"plainBeepAndHibernation",
                    {9000},
                    With(false, true, true, false),
                    {},
                    {"info monitor started: threshold 9300 mV, message off, sound on, hibernate "
                     "on, force off, log off",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "beep, hibernation",
                     "info hibernation request accepted by the system"}},
        JournalCase{"alarmWithoutActions",
                    {9000},
                    With(false, false, false, false),
                    {},
                    {"info monitor started: threshold 9300 mV, message off, sound off, hibernate "
                     "off, force off, log off",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "none"}},
        JournalCase{"refusedHibernation",
                    {9000},
                    With(true, true, true, true),
                    [](FakeWorld& world) { world.power->accepts = false; },
                    {kStartedWithAll,
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "beep at full volume, warning message, forced hibernation",
                     "error forced hibernation request refused by the system"}},
        JournalCase{"refusalWithTheSystemsReason",
                    {9000},
                    With(false, false, true, false),
                    [](FakeWorld& world) {
                      world.power->accepts = false;
                      world.power->failure = "logind: Sleep verb not supported";
                    },
                    {"info monitor started: threshold 9300 mV, message off, sound off, hibernate "
                     "on, force off, log off",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "hibernation",
                     "error hibernation request refused by the system: logind: Sleep verb not "
                     "supported"}},
        JournalCase{"noHibernationOnTheSystem",
                    {9000},
                    With(false, false, true, false),
                    [](FakeWorld& world) { world.power->available = false; },
                    {"info monitor started: threshold 9300 mV, message off, sound off, hibernate "
                     "on, force off, log off",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "hibernation",
                     "error hibernation request refused by the system"}},
        JournalCase{"logFailure",
                    {12000, 11000, 9000},
                    With(false, false, false, false, true),
                    [](FakeWorld& world) { world.log->fails = true; },
                    {"info monitor started: threshold 9300 mV, message off, sound off, hibernate "
                     "off, force off, log on",
                     "warning voltage log vvf.txt could not be written, logging stopped: No space "
                     "left on device",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "none"}},
        // One line for the alarm held back, however many low readings the charger sees.
        JournalCase{"alarmHeldBackOnExternalPower",
                    {12000, 9200, 9100, 9000, 9000},
                    With(false, false, false, false),
                    [](FakeWorld& world) {
                      world.battery->Change([](FakeBattery& b) {
                        b.power_sources = {
                            battery::PowerSource::kExternal, battery::PowerSource::kExternal,
                            battery::PowerSource::kExternal, battery::PowerSource::kExternal,
                            battery::PowerSource::kBattery};
                      });
                    },
                    {"info monitor started: threshold 9300 mV, message off, sound off, hibernate "
                     "off, force off, log off",
                     "notice no alarm on external power: battery at 9200 mV, below the threshold "
                     "of 9300 mV; the alarm comes with the first such reading on battery power",
                     "warning alarm: battery at 9000 mV, below the threshold of 9300 mV; actions: "
                     "none"}},
        JournalCase{"monitorEndingEarly",
                    {12000},
                    With(true, false, false, false),
                    [](FakeWorld& world) {
                      world.battery->Change([](FakeBattery& b) { b.status_query_throws = true; });
                    },
                    {"info monitor started: threshold 9300 mV, message on, sound off, hibernate "
                     "off, force off, log off",
                     "error monitor ended early, the battery is no longer guarded: status query "
                     "failed"}}),
    [](const ::testing::TestParamInfo<JournalCase>& case_info) { return case_info.param.name; });

// A day of readings above the threshold leaves the start line and nothing else.
TEST(FrettchenJournalTest, ReadingsLeaveNoLines) {
  FakeWorld world;
  std::deque<std::optional<uint32_t>> voltages(50, 12000);
  world.battery->Change([&](FakeBattery& b) { b.voltages = voltages; });
  MonitorSettings settings = With(true, false, false, false, true);
  std::shared_ptr<Frettchen> monitor;
  world.pauser->SetHook([&world](int number, int32_t) {
    if (number == 40) world.battery->Change([](FakeBattery& b) { b.voltages = {9000}; });
  });
  monitor = Frettchen::Create(settings, world.Display(), world.Services());
  world.RunUntilEnded(*monitor);

  const std::vector<std::string> lines = world.journal->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("warning alarm: battery at 9000 mV", 0), 0u) << lines[1];
}

}  // namespace
}  // namespace cellwarden
