// SPDX-License-Identifier: MIT
#include "alarm/speaker_alarm_sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alarm/tests/recording_mixer.h"
#include "testing/fakes.h"

namespace cellwarden::alarm {
namespace {

using testing::FakeSpeakers;
using testing::RecordingMixer;

// Each beep fails with the next of `failures` ("" sounds); once they run out, every beep sounds.
class ScriptedBeeper final : public Beeper {
 public:
  explicit ScriptedBeeper(std::deque<std::string> failures) : failures_(std::move(failures)) {}
  void Beep(uint32_t, uint32_t) override {
    last_failure_.clear();
    if (failures_.empty()) return;
    last_failure_ = failures_.front();
    failures_.pop_front();
  }
  std::string LastFailure() const override { return last_failure_; }

 private:
  std::deque<std::string> failures_;
  std::string last_failure_;
};

struct UnheardCase {
  const char* name;
  bool force;
  FakeSpeakers speakers;
  std::deque<std::string> beep_failures;
  std::vector<std::string> told;
};

void PrintTo(const UnheardCase& c, std::ostream* out) { *out << c.name; }

class UnheardBeepTest : public ::testing::TestWithParam<UnheardCase> {};

// The alarm's sound as the monitor plays it: the loud beep when forced, and the plain beep when
// that one fails, or else the plain beep alone.
TEST_P(UnheardBeepTest, IsToldOnceForAnAlarmWithoutSound) {
  const UnheardCase& c = GetParam();
  auto calls = std::make_shared<cellwarden::testing::CallLog>();
  FakeSpeakers speakers = c.speakers;
  std::vector<std::string> told;
  SpeakerAlarmSound sound(std::make_unique<RecordingMixer>(calls, speakers),
                          std::make_unique<ScriptedBeeper>(c.beep_failures),
                          std::make_shared<cellwarden::testing::RecordingMessageBox>(calls),
                          [&told](const std::string& reason) { told.push_back(reason); });
  bool sounded = false;
  if (c.force) {
    try {
      sound.LoudBeep(200, 100, 65535);
      sounded = true;
    } catch (const std::runtime_error&) {
    }
  }
  if (!sounded) sound.Beep(1500, 100);
  EXPECT_EQ(told, c.told);
}

const std::string kNoDevice = "no sound device could be opened (No such file or directory)";

FakeSpeakers NoMixer() {
  FakeSpeakers speakers;
  speakers.devices = 0;
  speakers.speakers_line = false;
  return speakers;
}

FakeSpeakers WithoutVolumeControl() {
  FakeSpeakers speakers;
  speakers.volume_control = false;
  return speakers;
}

FakeSpeakers VolumeNotPutBack() {
  FakeSpeakers speakers;
  speakers.failing = {"SetVolume 30000"};
  return speakers;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnheardBeepTest,
    ::testing::Values(
        UnheardCase{"plain beep heard", false, FakeSpeakers(), {""}, {}},
        UnheardCase{"plain beep without a device", false, FakeSpeakers(), {kNoDevice}, {kNoDevice}},
        UnheardCase{"loud beep heard", true, FakeSpeakers(), {""}, {}},
        UnheardCase{"loud beep on a mixer without a device for the tone",
                    true,
                    FakeSpeakers(),
                    {kNoDevice},
                    {kNoDevice}},
        // Where there is no sound at all the mixer fails first: the plain beep is the one told.
        UnheardCase{"no mixer and no device", true, NoMixer(), {kNoDevice}, {kNoDevice}},
        UnheardCase{"no volume control, plain beep heard", true, WithoutVolumeControl(), {""}, {}},
        // The volume's return fails after a beep that was not heard; the plain beep after it is
        // not heard either: one alarm, one line.
        UnheardCase{"volume not put back, neither beep heard",
                    true,
                    VolumeNotPutBack(),
                    {kNoDevice, kNoDevice},
                    {kNoDevice}}));

TEST(UnheardBeepTest, NeedsNobodyToTell) {
  auto calls = std::make_shared<cellwarden::testing::CallLog>();
  FakeSpeakers speakers;
  SpeakerAlarmSound sound(std::make_unique<RecordingMixer>(calls, speakers),
                          std::make_unique<ScriptedBeeper>(std::deque<std::string>{kNoDevice}),
                          std::make_shared<cellwarden::testing::RecordingMessageBox>(calls));
  EXPECT_NO_THROW(sound.Beep(1500, 100));
}

}  // namespace
}  // namespace cellwarden::alarm
