// SPDX-License-Identifier: MIT
// A logging monitor on the real clock while the wall clock jumps forward and back, under
// libfaketime (run through monitor/tests/under_faketime.sh), which reads the wall clock's offset
// from FAKETIME_TIMESTAMP_FILE at every call and leaves the monotonic and boot clocks alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "monitor/frettchen.h"
#include "monitor/log/tests/log_directory.h"
#include "monitor/log/voltage_log_file.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

// Real pauses; at the end of the first the wall clock jumps two hours ahead, at the end of the
// second three hours back, an hour before it really is.
class JumpingPauser final : public Pauser {
 public:
  explicit JumpingPauser(std::string offset_file) : offset_file_(std::move(offset_file)) {}

  void TimedPause(int32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    ++pauses_;
    if (pauses_ == 1) Jump("+2h");
    if (pauses_ == 2) Jump("-1h");
  }

  std::vector<long> wall_clock_jumps;  // seconds, as the process saw them

 private:
  void Jump(const char* offset) {
    const std::time_t before = std::time(nullptr);
    std::ofstream(offset_file_) << offset << "\n";
    wall_clock_jumps.push_back(static_cast<long>(std::time(nullptr) - before));
  }

  const std::string offset_file_;
  int pauses_ = 0;
};

int Seconds(const std::string& duration) {
  int hours = 0, minutes = 0, seconds = 0;
  char colon;
  std::istringstream(duration) >> hours >> colon >> minutes >> colon >> seconds;
  return (hours * 60 + minutes) * 60 + seconds;
}

TEST(MonitorUnderClockChangesTest, ElapsedTimesFollowTheTimeThatPassed) {
  const char* offset_file = std::getenv("FAKETIME_TIMESTAMP_FILE");
  if (offset_file == nullptr) GTEST_SKIP() << "not run under libfaketime";
  testing::LogDirectory directory;
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {12000, 11500, 11000, 9000}; });
  auto pauser = std::make_shared<JumpingPauser>(offset_file);
  MonitorServices services = world.Services();
  services.clock = Clock::CreateLocal();
  services.pauser = pauser;
  services.log = std::make_shared<FileVoltageLog>(world.regional);
  MonitorSettings settings;
  settings.threshold_mv = 9500;
  settings.log = true;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);

  ASSERT_EQ(pauser->wall_clock_jumps.size(), 2u);
  ASSERT_GE(pauser->wall_clock_jumps[0], 7100) << "the wall clock did not jump ahead";
  ASSERT_LE(pauser->wall_clock_jumps[1], -10700) << "the wall clock did not jump back";
  std::istringstream log(testing::ReadFile("vvf.txt"));
  std::vector<int> elapsed;
  for (std::string duration, voltage; log >> duration >> voltage;) {
    elapsed.push_back(Seconds(duration));
  }
  ASSERT_EQ(elapsed.size(), 4u) << testing::ReadFile("vvf.txt");
  EXPECT_EQ(elapsed[0], 0);
  for (size_t i = 1; i < elapsed.size(); ++i) {
    // Five seconds of pause, and the cycle, whose line may take up to two more on a busy disk;
    // a jump of the wall clock would be hours.
    EXPECT_GE(elapsed[i] - elapsed[i - 1], 4) << "line " << i;
    EXPECT_LE(elapsed[i] - elapsed[i - 1], 8) << "line " << i;
  }
  // Each estimate from its reading's elapsed time e: 500 of the 2500 mV in e leave 4e; 1000 leave
  // 1.5e; 3000 are e/6 past the projection. The log's texts cut e to whole seconds.
  const std::vector<std::string>& estimates = world.timeleft.History();
  ASSERT_EQ(estimates.size(), 3u);
  EXPECT_NEAR(Seconds(estimates[0]), 4 * elapsed[1], 5);
  EXPECT_NEAR(Seconds(estimates[1]), 1.5 * elapsed[2], 3);
  EXPECT_NEAR(Seconds(estimates[2]), elapsed[3] / 6.0, 2);
}

}  // namespace
}  // namespace cellwarden
