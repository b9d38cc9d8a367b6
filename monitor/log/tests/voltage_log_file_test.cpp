// SPDX-License-Identifier: MIT
#include "monitor/log/voltage_log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <system_error>

#include "monitor/frettchen.h"
#include "monitor/log/tests/log_directory.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using testing::LogDirectory;
using testing::ReadFile;
using testing::WriteFile;

// Checks the bytes that end up in vvf.txt, first through FileVoltageLog's two calls alone, then
// through a whole monitor run over the fakes. The log's name is relative to the current directory,
// so each test sets up its LogDirectory before anything writes or runs. LoggingMonitor joins the
// real file log to the fake battery and pauser, and its recorded calls show what the user was
// told. Elapsed times are in days, hence this constant.
constexpr double kSecond = 1.0 / 86400;
// The order of lines, boxes and alarm is checked; a disk slow for a moment must not change it.
constexpr std::chrono::hours kWaitForEveryLine{1};

// Elapsed time is laid out like a time of day, so zero reads "12:00:00 AM" in this style and not
// "0:00:00".
RegionalSettings UsStyle() {
  RegionalSettings settings;
  settings.twelve_hour_clock = true;
  settings.leading_zero_hours = false;
  return settings;
}

struct LocaleCase {
  const char* name;
  RegionalSettings settings;
  const char* content;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name where it would
// otherwise dump the struct's bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class VoltageLogLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(VoltageLogLocaleTest, StartsAtZeroAndAddsLinesInTheLongTimeFormat) {
  const LocaleCase& c = GetParam();
  LogDirectory directory;
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>(c.settings));

  log.StartVoltageLog("12456");
  // 5.01 s is about 0.000058 days; the odd hundredth must not show, so the line reads 00:00:05.
  log.AppendVoltageLog(5.01 * kSecond, "12452");

  EXPECT_EQ(ReadFile("vvf.txt"), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, VoltageLogLocaleTest,
    ::testing::Values(LocaleCase{"twentyFourHours", {}, "00:00:00 12456\r\n00:00:05 12452\r\n"},
                      LocaleCase{"twelveHours", UsStyle(),
                                 "12:00:00 AM 12456\r\n12:00:05 AM 12452\r\n"}),
    [](const ::testing::TestParamInfo<LocaleCase>& case_info) { return case_info.param.name; });

TEST(VoltageLogFileTest, StartEmptiesAnEarlierLog) {
  LogDirectory directory;
  // 10002 bytes, far more than the 16 of the new line, so a start that merely overwrote would
  // leave a tail of x's.
  WriteFile("vvf.txt", std::string(10000, 'x') + "\r\n");
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());

  log.StartVoltageLog("11000");

  EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 11000\r\n");
}

TEST(VoltageLogFileTest, AppendNeverCreatesTheFile) {
  LogDirectory directory;
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());
  log.StartVoltageLog("11000");
  std::filesystem::remove("vvf.txt");

  EXPECT_THROW(log.AppendVoltageLog(kSecond, "10990"), std::system_error);
  EXPECT_FALSE(std::filesystem::exists("vvf.txt"));
}

// A monitor over the fakes, logging into the real file of the current directory.
struct LoggingMonitor {
  // The lists used here end in 9000 or 9100, low enough to raise the alarm; 10000 does not yet
  // raise it.
  explicit LoggingMonitor(std::deque<std::optional<uint32_t>> voltages) {
    world.battery->Change([&](testing::FakeBattery& b) { b.voltages = std::move(voltages); });
  }

  // The file log is handed over even when `log` is false, so the setting alone decides whether the
  // file is touched.
  void Run(bool log) {
    MonitorServices services = world.Services();
    services.log = std::make_shared<FileVoltageLog>(world.regional);
    services.log_patience = kWaitForEveryLine;
    MonitorSettings settings;
    settings.log = log;
    settings.message = true;
    auto monitor = Frettchen::Create(settings, world.Display(), services);
    world.RunUntilEnded(*monitor);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& call : world.calls->Calls()) {
      // The prefix matches both "Message" and "MessageWithoutWaiting", so the warning and the log
      // failure come back together in call order.
      if (call.rfind("Message", 0) == 0) messages.push_back(call);
    }
    return messages;
  }

  testing::FakeWorld world;
};

constexpr const char* kWarning =
    "Message connect immediately to AC-Power or battery will be damaged";

TEST(MonitorVoltageLogTest, TheAlarmReadingIsTheLastLine) {
  LogDirectory directory;
  LoggingMonitor monitor({12000, 11000, 9000});
  monitor.Run(true);

  EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 12000\r\n00:00:05 11000\r\n00:00:10 9000\r\n");
}

TEST(MonitorVoltageLogTest, ASecondMonitorBeginsTheFileAfresh) {
  LogDirectory directory;
  LoggingMonitor first({12000, 11000, 9000});
  first.Run(true);
  LoggingMonitor second({11500, 9100});
  second.Run(true);

  // Times restart at zero with the second monitor, and its two lines are shorter than the first
  // one's three, so leftovers would show.
  EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 11500\r\n00:00:05 9100\r\n");
}

TEST(MonitorVoltageLogTest, AMonitorWithoutLogLeavesTheFileAlone) {
  LogDirectory directory;
  WriteFile("vvf.txt", "an earlier run\r\n");
  LoggingMonitor monitor({12000, 9000});
  monitor.Run(false);

  EXPECT_EQ(ReadFile("vvf.txt"), "an earlier run\r\n");
}

TEST(MonitorVoltageLogTest, ADeletedLogIsToldOnceAndTheMonitorStillRaisesTheAlarm) {
  LogDirectory directory;
  LoggingMonitor monitor({12000, 11000, 10000, 9000});
  // Pause 1 follows the first line, so the append for 11000 is the one that fails; the hook must
  // be set before Run.
  monitor.world.pauser->SetHook([](int number, int32_t) {
    if (number == 1) std::filesystem::remove("vvf.txt");
  });
  monitor.Run(true);

  // The system's own words follow; they differ between systems.
  const std::string told = "MessageWithoutWaiting vvf.txt could not be written, logging stopped: ";
  const auto messages = monitor.Messages();
  // One failure and one warning: the readings 10000 and 9000 bring no second failure message.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], ::testing::StartsWith(told));
  EXPECT_GT(messages[0].size(), told.size());
  EXPECT_EQ(messages[1], kWarning);
  EXPECT_FALSE(std::filesystem::exists("vvf.txt"));
  EXPECT_THAT(monitor.world.current.History(),
              ::testing::ElementsAre("12000", "11000", "10000", "9000"));
}

}  // namespace
}  // namespace cellwarden
