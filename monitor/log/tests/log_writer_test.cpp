// SPDX-License-Identifier: MIT
#include "monitor/log/log_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "monitor/frettchen.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// A log whose lines can be held up, as by a file system that stalls, and made to fail.
class GatedLog final : public VoltageLog {
 public:
  void StartVoltageLog(const std::string& voltage_text) override { Take("start " + voltage_text); }
  void AppendVoltageLog(double, const std::string& voltage_text) override { Take(voltage_text); }

  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  void FailFromNowOn() {
    std::lock_guard lock(mutex_);
    fails_ = true;
  }
  // True once `count` lines have come in (written or failed), a hang aside.
  bool AwaitLines(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return lines_.size() + failed_ >= count; });
  }
  // True once `count` lines have reached the log, held up or not, a hang aside.
  bool AwaitEntered(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return entered_ >= count; });
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void Take(const std::string& line) {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
    if (fails_) {
      ++failed_;
      changed_.notify_all();
      throw std::system_error(EIO, std::generic_category(), "vvf.txt");
    }
    lines_.push_back(line);
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool fails_ = false;
  size_t failed_ = 0;
  size_t entered_ = 0;
  std::vector<std::string> lines_;
};

LogWriter::Line Append(const std::string& text) {
  return {.first = false, .elapsed_days = 0, .voltage_text = text};
}

struct Reports {
  void Add(const std::string& reason) {
    std::lock_guard lock(mutex);
    reasons.push_back(reason);
  }
  std::vector<std::string> All() {
    std::lock_guard lock(mutex);
    return reasons;
  }
  std::mutex mutex;
  std::vector<std::string> reasons;
};

struct WriterRig {
  explicit WriterRig(std::chrono::milliseconds patience)
      : writer(log, patience, [this](const std::string& reason) { reports.Add(reason); }) {}
  std::shared_ptr<GatedLog> log = std::make_shared<GatedLog>();
  Reports reports;
  LogWriter writer;
};

TEST(LogWriterTest, AQuickLineIsInTheLogWhenWriteReturns) {
  WriterRig rig(1h);
  for (const char* text : {"12000", "11990", "11980"}) {
    ASSERT_TRUE(rig.writer.Write(Append(text)));
    EXPECT_EQ(rig.log->Lines().back(), text);
  }
  EXPECT_TRUE(rig.reports.All().empty());
}

TEST(LogWriterTest, AStalledLineIsLeftToFinishAndLaterLinesFollowItInOrder) {
  WriterRig rig(1ms);
  rig.log->Hold();
  EXPECT_TRUE(rig.writer.Write(Append("12000")));
  EXPECT_TRUE(rig.writer.Write(Append("11990")));
  EXPECT_TRUE(rig.writer.Write(Append("11980")));
  EXPECT_TRUE(rig.log->Lines().empty());

  rig.log->Release();
  ASSERT_TRUE(rig.log->AwaitLines(3));
  EXPECT_THAT(rig.log->Lines(), ElementsAre("12000", "11990", "11980"));
  // Whether the writer has caught up by now is the scheduler's matter (a quick line is waited for:
  // see above); either way the next line follows the others.
  EXPECT_TRUE(rig.writer.Write(Append("11970")));
  ASSERT_TRUE(rig.log->AwaitLines(4));
  EXPECT_THAT(rig.log->Lines(), ElementsAre("12000", "11990", "11980", "11970"));
}

struct FailureCase {
  const char* name;
  bool stalled_first;  // the failing line is still stalled when Write gives up on it
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LogWriterFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LogWriterFailureTest, StopsForGoodAndReportsOnce) {
  WriterRig rig(GetParam().stalled_first ? 1ms : 1h);
  rig.log->FailFromNowOn();
  if (GetParam().stalled_first) {
    rig.log->Hold();
    EXPECT_TRUE(rig.writer.Write(Append("12000")));
    EXPECT_TRUE(rig.writer.Write(Append("11990")));  // waits behind it, then is thrown away
    rig.log->Release();
    ASSERT_TRUE(rig.log->AwaitLines(1));
  } else {
    EXPECT_FALSE(rig.writer.Write(Append("12000")));
  }
  // The report may still be on its way when the failed line has come in.
  for (int tries = 0; tries < 2000 && rig.reports.All().empty(); ++tries) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(rig.writer.Write(Append("11980")));
  EXPECT_FALSE(rig.writer.Write(Append("11970")));
  EXPECT_THAT(rig.reports.All(), ElementsAre(std::generic_category().message(EIO)));
  EXPECT_TRUE(rig.log->Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, LogWriterFailureTest,
                         ::testing::Values(FailureCase{"quick", false},
                                           FailureCase{"afterAStall", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& case_info) {
                           return case_info.param.name;
                         });

TEST(LogWriterTest, GivesUpOnAFileSystemThatTakesNoLineForAnHour) {
  WriterRig rig(0ms);
  rig.log->Hold();
  ASSERT_TRUE(rig.writer.Write(Append("stalled")));
  ASSERT_TRUE(rig.log->AwaitEntered(1));
  for (size_t i = 0; i < LogWriter::kMaxWaitingLines; ++i) {
    ASSERT_TRUE(rig.writer.Write(Append("waiting"))) << "line " << i;
  }
  EXPECT_FALSE(rig.writer.Write(Append("one too many")));
  EXPECT_THAT(rig.reports.All(), ElementsAre("the file system has not taken a line for an hour"));
  rig.log->Release();
  ASSERT_TRUE(rig.log->AwaitLines(1));
  EXPECT_FALSE(rig.writer.Write(Append("later")));
  EXPECT_THAT(rig.log->Lines(), ElementsAre("stalled"));
}

TEST(LogWriterTest, GoingAwayWaitsForNoStalledLineAndDropsTheLinesBehindIt) {
  auto log = std::make_shared<GatedLog>();
  log->Hold();
  {
    LogWriter writer(log, 1ms, [](const std::string&) {});
    writer.Write(Append("12000"));
    ASSERT_TRUE(log->AwaitEntered(1));
    writer.Write(Append("11990"));
  }
  log->Release();
  // The thread's share of the log goes with the thread.
  for (int tries = 0; tries < 20000 && log.use_count() > 1; ++tries) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(log.use_count(), 1) << "the writer's thread has not ended";
  EXPECT_THAT(log->Lines(), ElementsAre("12000"));
}

// The monitor with a log that never answers: every reading is shown and the alarm comes, and
// the lines reach the log in order once it answers again.
TEST(MonitorWithAStalledLogTest, GoesOnToTheComparisonAndTheAlarm) {
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {12000, 11000, 9000}; });
  auto log = std::make_shared<GatedLog>();
  log->Hold();
  MonitorServices services = world.Services();
  services.log = log;
  services.log_patience = 1ms;
  MonitorSettings settings;
  settings.log = settings.message = settings.hibernate = true;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);

  EXPECT_THAT(world.current.History(), ElementsAre("12000", "11000", "9000"));
  EXPECT_EQ(world.calls->Calls().back(), "Hibernate 1 0 0");
  EXPECT_TRUE(log->Lines().empty());
  log->Release();
  ASSERT_TRUE(log->AwaitLines(3));
  EXPECT_THAT(log->Lines(), ElementsAre("start 12000", "11000", "9000"));
}

}  // namespace
}  // namespace cellwarden
