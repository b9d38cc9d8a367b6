// SPDX-License-Identifier: MIT
// The monitor's alarm over the real volume routines, on a recording mixer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "alarm/speaker_alarm_sound.h"
#include "alarm/tests/recording_mixer.h"
#include "monitor/frettchen.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using alarm::testing::FakeSpeakers;

constexpr const char* kWarning =
    "Message connect immediately to AC-Power or battery will be damaged";

struct AlarmSoundCase {
  const char* name;
  bool force;
  FakeSpeakers speakers;
  std::vector<std::string> calls;  // after the one-second pause
};

void PrintTo(const AlarmSoundCase& c, std::ostream* os) { *os << c.name; }

class FrettchenAlarmSoundTest : public ::testing::TestWithParam<AlarmSoundCase> {};

TEST_P(FrettchenAlarmSoundTest, SoundsAndStillWarnsAndHibernates) {
  const AlarmSoundCase& c = GetParam();
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {9000}; });
  FakeSpeakers speakers = c.speakers;
  MonitorServices services = world.Services();
  services.sound = std::make_shared<alarm::SpeakerAlarmSound>(
      std::make_unique<alarm::testing::RecordingMixer>(world.calls, speakers),
      std::make_unique<alarm::testing::RecordingBeeper>(world.calls), world.message_box);
  MonitorSettings settings;
  settings.sound = settings.message = settings.hibernate = true;
  settings.force = c.force;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);

  std::vector<std::string> expected{"Pause 1000"};
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  expected.insert(expected.end(), {kWarning, "LookUpSetSuspendState",
                                   std::string("Hibernate 1 ") + (c.force ? "1" : "0") + " 0"});
  EXPECT_EQ(world.calls->Calls(), expected);
}

FakeSpeakers NoMixer() {
  FakeSpeakers s;
  s.devices = 0;
  return s;
}

FakeSpeakers WithoutMuteControl() {
  FakeSpeakers s;
  s.mute_control = false;
  return s;
}

FakeSpeakers MutedWithAVolumeThatCannotBeRaised() {
  FakeSpeakers s;
  s.mute = 1;
  s.failing = {"SetVolume 65535"};
  return s;
}

const std::vector<std::string> kMuteOpened{"NumDevs", "Open 0", "LineInfo handle 4",
                                           "LineControl handle 0x20010002"};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Speakers, FrettchenAlarmSoundTest,
    ::testing::Values(
        // Without force the mixer is not touched at all.
        AlarmSoundCase{"plainBeep", false, FakeSpeakers{}, {"Beep 1500 100"}},
        AlarmSoundCase{"noMixer", true, NoMixer(), {"LineInfo device 4", "Beep 1500 100"}},
        // The mute routine's box must not hold the loud beep, the volume's return and the
        // hibernation behind it until somebody closes it.
        AlarmSoundCase{
            "noMuteControl", true, WithoutMuteControl(),
            Joined({{"LineInfo device 4", "LineControl device 0x50030001", "GetVolume device"},
                    kMuteOpened,
                    {"MessageWithoutWaiting GetLineInfo   Error", "Close", "LineInfo device 4",
                     "LineControl device 0x50030001", "SetVolume device 65535", "Beep 200 100",
                     "LineInfo device 4", "LineControl device 0x50030001",
                     "SetVolume device 30000"}})},
        AlarmSoundCase{
            "raiseFailsOnAMutedLine", true, MutedWithAVolumeThatCannotBeRaised(),
            Joined({{"LineInfo device 4", "LineControl device 0x50030001", "GetVolume device"},
                    kMuteOpened,
                    {"GetMute handle", "Close"},
                    kMuteOpened,
                    {"SetMute handle 0", "Close", "LineInfo device 4",
                     "LineControl device 0x50030001", "SetVolume device 65535"},
                    kMuteOpened,
                    {"SetMute handle 1", "Close", "Beep 1500 100"}})}),
    [](const ::testing::TestParamInfo<AlarmSoundCase>& case_info) { return case_info.param.name; });

// The real runner without its patience: a job still running when it is handed over has overrun.
class ImpatientRunner final : public alarm::DeadlineRunner {
 public:
  bool RunWithin(std::chrono::milliseconds, std::function<void()> job) override {
    return real_->RunWithin(std::chrono::milliseconds(0), std::move(job));
  }
  bool FinishWithin(std::chrono::milliseconds deadline) override {
    return real_->FinishWithin(deadline);
  }
  // Returns once the running job has finished.
  void AwaitRunningJob() {
    real_->RunWithin(std::chrono::hours(1), [] {});
  }

 private:
  std::shared_ptr<alarm::DeadlineRunner> real_ = alarm::DeadlineRunner::Create();
};

// A beep that sounds only when the test lets it, as on a sound server stopped mid-stream.
class HeldBeeper final : public alarm::Beeper {
 public:
  HeldBeeper(std::shared_ptr<std::promise<void>> beeping, std::shared_future<void> released)
      : beeping_(std::move(beeping)), released_(std::move(released)) {}
  void Beep(uint32_t, uint32_t) override {
    beeping_->set_value();
    released_.wait();
  }

 private:
  std::shared_ptr<std::promise<void>> beeping_;
  std::shared_future<void> released_;
};

TEST(FrettchenStalledSoundTest, WarnsAndHibernatesWhileTheBeepHangsAndPutsTheSpeakersBackAfter) {
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {9000}; });
  FakeSpeakers speakers;
  speakers.volume = 20000;
  speakers.mute = 1;
  auto mixer_calls = std::make_shared<testing::CallLog>();
  auto beeping = std::make_shared<std::promise<void>>();
  std::future<void> beep_began = beeping->get_future();
  std::promise<void> release;
  auto runner = std::make_shared<ImpatientRunner>();
  MonitorServices services = world.Services();
  services.sound = std::make_shared<alarm::SpeakerAlarmSound>(
      std::make_unique<alarm::testing::RecordingMixer>(mixer_calls, speakers),
      std::make_unique<HeldBeeper>(beeping, release.get_future().share()), world.message_box);
  services.sound_runner = runner;
  MonitorSettings settings;
  settings.sound = settings.message = settings.hibernate = settings.force = true;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);
  services = {};  // the sound is left with its own share only

  EXPECT_THAT(
      world.calls->Calls(),
      ::testing::ElementsAre("Pause 1000", kWarning, "LookUpSetSuspendState", "Hibernate 1 1 0"));
  beep_began.wait();
  release.set_value();
  runner->AwaitRunningJob();
  EXPECT_EQ(speakers.volume, 20000u);
  EXPECT_EQ(speakers.mute, 1u);
  EXPECT_EQ(mixer_calls->Calls().back(), "Close");  // the mute put back, last of all
}

}  // namespace
}  // namespace cellwarden
