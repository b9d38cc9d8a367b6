// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/frettchen.h"
#include "monitor/log/tests/log_directory.h"
#include "monitor/log/voltage_log_file.h"
#include "monitor/tests/counted_allocations.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using testing::AllocationCounts;
using testing::CountedAllocations;

// A day's readings five seconds apart, then thirteen into the next day: the battery loses one
// millivolt a minute, and the last reading is the first below the threshold.
constexpr int kReadingsPerDay = 17280;
constexpr int kReadings = kReadingsPerDay + 13;
constexpr int32_t kFirstVoltage = 12600;
constexpr int32_t kThreshold = 11160;
constexpr int kReadingsPerMillivolt = 12;
// The first cycles differ: the first reading starts the log, and the estimate waits for the first
// drop. Later cycles all take the same path.
constexpr int kWarmUpCycles = 100;

int32_t Voltage(int reading) { return kFirstVoltage - reading / kReadingsPerMillivolt; }

std::deque<std::optional<uint32_t>> Discharge() {
  std::deque<std::optional<uint32_t>> voltages;
  for (int reading = 0; reading < kReadings; ++reading)
    voltages.push_back(static_cast<uint32_t>(Voltage(reading)));
  return voltages;
}

// A window element that keeps what it was given in room set aside beforehand, so that its
// record adds nothing to the allocations counted.
class ReservedTextControl final : public TextControl {
 public:
  explicit ReservedTextControl(size_t room) { texts_.reserve(room); }
  const std::string& Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    texts_.push_back(text);
  }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  std::string text_;
  std::vector<std::string> texts_;
};

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The wall-clock text of `seconds` after midnight, counted independently of the Duration text.
std::string ClockText(int seconds) {
  const int of_day = seconds % 86400;
  return TwoDigits(of_day / 3600) + ":" + TwoDigits(of_day / 60 % 60) + ":" +
         TwoDigits(of_day % 60);
}

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(content.substr(start, end - start));
  if (start != content.size()) lines.push_back(content.substr(start));  // a line without CR LF
  return lines;
}

::testing::AssertionResult LogHoldsEveryReading(const std::vector<std::string>& lines) {
  if (lines.size() != kReadings)
    return ::testing::AssertionFailure() << lines.size() << " lines for " << kReadings;
  for (int reading = 0; reading < kReadings; ++reading) {
    const std::string expected = ClockText(5 * reading) + " " + std::to_string(Voltage(reading));
    if (lines[static_cast<size_t>(reading)] != expected)
      return ::testing::AssertionFailure()
             << "reading " << reading << ": \"" << lines[static_cast<size_t>(reading)]
             << "\" instead of \"" << expected << "\"";
  }
  return ::testing::AssertionSuccess();
}

// The estimate of a reading, elapsed × (U0 − threshold) / (U0 − U) − elapsed (no time passes
// between the two clock readings of one cycle), in whole milliseconds rounded half to even,
// worked out exactly in integers rather than in the floating point the monitor uses.
int64_t EstimatedMilliseconds(int reading) {
  const int64_t elapsed = 5000LL * reading;
  const int64_t numerator = elapsed * (kFirstVoltage - kThreshold);
  const int64_t drop = kFirstVoltage - Voltage(reading);
  int64_t quotient = numerator / drop;
  const int64_t twice_rest = 2 * (numerator % drop);
  if (twice_rest > drop || (twice_rest == drop && quotient % 2 != 0)) ++quotient;
  return quotient - elapsed;
}

// Its text: the magnitude, whole days dropped, leftover milliseconds cut.
std::string EstimateText(int reading) {
  return ClockText(static_cast<int>(std::llabs(EstimatedMilliseconds(reading)) / 1000));
}

constexpr int kFirstDrop = kReadingsPerMillivolt;

// Every reading below the first one shows an estimate; here that is every reading from the
// first drop on.
::testing::AssertionResult EstimatesFollowTheReadings(const std::vector<std::string>& shown) {
  if (shown.size() != static_cast<size_t>(kReadings - kFirstDrop))
    return ::testing::AssertionFailure() << shown.size() << " estimates shown";
  for (int reading = kFirstDrop; reading < kReadings; ++reading) {
    const std::string expected = EstimateText(reading);
    const std::string& text = shown[static_cast<size_t>(reading - kFirstDrop)];
    if (text != expected)
      return ::testing::AssertionFailure()
             << "reading " << reading << ": \"" << text << "\" instead of \"" << expected << "\"";
  }
  return ::testing::AssertionSuccess();
}

// Readings worked out by hand: the log line, and the estimate shown with it.
struct DayRow {
  int reading;
  const char* log_line;
  const char* estimate;
};
constexpr DayRow kDayRows[] = {
    {12, "00:01:00 12599", "23:59:00"},     // the first drop: a minute for one of 1440 mV
    {23, "00:01:55 12599", "21:58:05"},     // 165 485 000 ms: the whole day is dropped
    {6005, "08:20:25 12100", "15:40:47"},   // 86 472 000 − 30 025 000 ms
    {6150, "08:32:30 12088", "15:28:54"},   // 55 734 375 ms, the leftover cut
    {6151, "08:32:35 12088", "15:29:03"},   // 55 743 437.5 ms
    {17279, "23:59:55 11161", "00:01:00"},  // about 60 037.5 ms
    {17280, "00:00:00 11160", "00:00:00"},  // a full day reads as none; at the threshold, none left
    {17292, "00:01:00 11159", "00:01:00"},  // the alarm reading: a minute past the projection
};

// `at_pause[k]` is taken at the k-th pause, so the cycle between two pauses allocated the
// difference. Compared: the operator new calls of every cycle between the warm-up and the alarm
// reading, against those of the first of them; and the blocks still held at each of those pauses,
// never more than at the first (fewer as the battery's script is used up).
::testing::AssertionResult CyclesAllocateAlike(const std::vector<AllocationCounts>& at_pause) {
  const size_t last_plain_pause = kReadings - 2;  // the alarm's own pause follows it
  if (at_pause.size() != kReadings) return ::testing::AssertionFailure() << "pauses missing";
  const uint64_t per_cycle =
      at_pause[kWarmUpCycles + 1].allocations - at_pause[kWarmUpCycles].allocations;
  const int64_t held = at_pause[kWarmUpCycles].live;
  if (per_cycle == 0) return ::testing::AssertionFailure() << "no allocation counted";
  for (size_t k = kWarmUpCycles; k < last_plain_pause; ++k) {
    const uint64_t allocated = at_pause[k + 1].allocations - at_pause[k].allocations;
    if (allocated != per_cycle)
      return ::testing::AssertionFailure() << "cycle after pause " << k << " allocated "
                                           << allocated << " times, the first " << per_cycle;
    if (at_pause[k + 1].live > held)
      return ::testing::AssertionFailure() << "pause " << k + 1 << " holds " << at_pause[k + 1].live
                                           << " blocks, the first " << held;
  }
  return ::testing::AssertionSuccess();
}

TEST(MonitorDayTest, ADayOfReadingsIsLoggedAndEstimatedAndAllocatesAlikeEveryCycle) {
  testing::LogDirectory directory;
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = Discharge(); });
  // Without a call record, and with room for every pause, the fakes allocate nothing per cycle.
  world.pauser = std::make_shared<testing::VirtualPauser>(world.clock);
  world.pauser->ReservePauses(kReadings);
  std::vector<AllocationCounts> at_pause;
  at_pause.reserve(kReadings);
  world.pauser->SetHook([&at_pause](int, int32_t) { at_pause.push_back(CountedAllocations()); });
  MonitorServices services = world.Services();
  services.log = std::make_shared<FileVoltageLog>(world.regional);
  // A day of virtual time passes in seconds: a disk that is slow for a moment would leave lines
  // behind, which this test does not look at.
  services.log_patience = std::chrono::hours(1);
  ReservedTextControl current(kReadings), label5(1), timeleft(kReadings), button2(1);
  MonitorSettings settings;
  settings.threshold_mv = kThreshold;
  settings.log = true;

  auto monitor = Frettchen::Create(settings, {&current, &label5, &timeleft, &button2}, services);
  world.RunUntilEnded(*monitor);

  const std::vector<std::string> lines = Lines(testing::ReadFile(kVoltageLogName));
  EXPECT_TRUE(LogHoldsEveryReading(lines));
  EXPECT_TRUE(EstimatesFollowTheReadings(timeleft.Texts()));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kReadings));
  ASSERT_EQ(timeleft.Texts().size(), static_cast<size_t>(kReadings - kFirstDrop));
  EXPECT_EQ(lines.front(), "00:00:00 12600");
  for (const DayRow& row : kDayRows) {
    EXPECT_EQ(lines[static_cast<size_t>(row.reading)], row.log_line) << "reading " << row.reading;
    EXPECT_EQ(timeleft.Texts()[static_cast<size_t>(row.reading - kFirstDrop)], row.estimate)
        << "reading " << row.reading;
  }
  EXPECT_EQ(timeleft.Text(), "00:01:00");
  // Each voltage once, when it is first read: a reading that repeats it changes nothing.
  std::vector<std::string> voltages;
  for (int reading = 0; reading < kReadings; ++reading) {
    const std::string text = std::to_string(Voltage(reading));
    if (voltages.empty() || voltages.back() != text) voltages.push_back(text);
  }
  EXPECT_EQ(current.Texts(), voltages);
  EXPECT_EQ(button2.Text(), "start monitoring");

  EXPECT_TRUE(CyclesAllocateAlike(at_pause));
}

}  // namespace
}  // namespace cellwarden
