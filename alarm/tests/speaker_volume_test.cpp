// SPDX-License-Identifier: MIT
#include "alarm/speaker_volume.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "alarm/tests/recording_mixer.h"
#include "testing/fakes.h"

namespace cellwarden::alarm {
namespace {

using testing::FakeSpeakers;
using testing::RecordingBeeper;
using testing::RecordingMixer;

// A mixer, a beeper and message boxes that all write into one call log.
struct SoundWorld {
  explicit SoundWorld(FakeSpeakers initial) : speakers(std::move(initial)) {}

  // The calls that read or write a value, sound or show something, in their order.
  std::vector<std::string> ValueCalls() const {
    std::vector<std::string> kept;
    for (const std::string& call : calls->Calls()) {
      for (const char* prefix :
           {"GetVolume", "SetVolume", "GetMute", "SetMute", "Beep", "Message"}) {
        if (call.rfind(prefix, 0) == 0) kept.push_back(call);
      }
    }
    return kept;
  }

  std::shared_ptr<cellwarden::testing::CallLog> calls =
      std::make_shared<cellwarden::testing::CallLog>();
  FakeSpeakers speakers;
  RecordingMixer mixer{calls, speakers};
  RecordingBeeper beeper{calls};
  cellwarden::testing::RecordingMessageBox boxes{calls};
};

struct LoudBeepCase {
  const char* name;
  FakeSpeakers speakers;
  std::vector<std::string> value_calls;
  std::optional<std::string> failure;  // the text of the error LoudBeep leaves with
  uint32_t volume_after;
  uint32_t mute_after;
};

void PrintTo(const LoudBeepCase& c, std::ostream* os) { *os << c.name; }

class LoudBeepTest : public ::testing::TestWithParam<LoudBeepCase> {};

TEST_P(LoudBeepTest, ChangesAndRestoresTheSpeakersInOrder) {
  const LoudBeepCase& c = GetParam();
  SoundWorld world(c.speakers);

  std::optional<std::string> failure;
  try {
    LoudBeep(world.mixer, world.beeper, world.boxes, 200, 100, 65535);
  } catch (const VolumeError& error) {
    failure = error.what();
  }

  EXPECT_EQ(world.ValueCalls(), c.value_calls);
  EXPECT_EQ(failure, c.failure);
  EXPECT_EQ(world.speakers.volume, c.volume_after);
  EXPECT_EQ(world.speakers.mute, c.mute_after);
}

FakeSpeakers NotMuted() { return FakeSpeakers{}; }

FakeSpeakers Muted() {
  FakeSpeakers s;
  s.mute = 1;
  return s;
}

FakeSpeakers With(std::function<void(FakeSpeakers&)> change, FakeSpeakers s = {}) {
  change(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Speakers, LoudBeepTest,
    ::testing::Values(
        LoudBeepCase{
            "muted",
            Muted(),
            {"GetVolume device", "GetMute handle", "SetMute handle 0", "SetVolume device 65535",
             "Beep 200 100", "SetVolume device 30000", "SetMute handle 1"},
            std::nullopt,
            30000,
            1},
        LoudBeepCase{"notMuted",
                     NotMuted(),
                     {"GetVolume device", "GetMute handle", "SetVolume device 65535",
                      "Beep 200 100", "SetVolume device 30000"},
                     std::nullopt,
                     30000,
                     0},
        LoudBeepCase{"noMuteControl",
                     With([](FakeSpeakers& s) { s.mute_control = false; }),
                     {"GetVolume device", "MessageWithoutWaiting GetLineInfo   Error",
                      "SetVolume device 65535", "Beep 200 100", "SetVolume device 30000"},
                     std::nullopt,
                     30000,
                     0},
        LoudBeepCase{"muteUnreadable",
                     With([](FakeSpeakers& s) { s.failing = {"GetMute"}; }, Muted()),
                     {"GetVolume device", "GetMute handle",
                      "MessageWithoutWaiting SetControlDetails   Error", "SetVolume device 65535",
                      "Beep 200 100", "SetVolume device 30000"},
                     std::nullopt,
                     30000,
                     1},
        LoudBeepCase{"muteUnwritable",
                     With([](FakeSpeakers& s) { s.failing = {"SetMute"}; }, Muted()),
                     {"GetVolume device", "GetMute handle", "SetMute handle 0",
                      "MessageWithoutWaiting SetControlDetails Error", "SetVolume device 65535",
                      "Beep 200 100", "SetVolume device 30000", "SetMute handle 1",
                      "MessageWithoutWaiting SetControlDetails Error"},
                     std::nullopt,
                     30000,
                     1},
        LoudBeepCase{"volumeAbove16Bits",
                     With([](FakeSpeakers& s) { s.volume = 0x12345; }),
                     {"GetVolume device", "GetMute handle", "SetVolume device 65535",
                      "Beep 200 100", "SetVolume device 9029"},
                     std::nullopt,
                     0x2345,
                     0},
        LoudBeepCase{"noMixer",
                     With([](FakeSpeakers& s) { s.devices = 0; }),
                     {},
                     "GetMasterVolume failure, multimedia system error #2",
                     30000,
                     0},
        LoudBeepCase{"noSpeakersLine",
                     With([](FakeSpeakers& s) { s.speakers_line = false; }),
                     {},
                     "GetMasterVolume failure, multimedia system error #1024",
                     30000,
                     0},
        LoudBeepCase{"noVolumeControl",
                     With([](FakeSpeakers& s) { s.volume_control = false; }, Muted()),
                     {},
                     "GetMasterVolume failure, multimedia system error #1025",
                     30000,
                     1},
        // What was changed is put back before the error leaves: the line is muted again.
        LoudBeepCase{"raiseFailsOnAMutedLine",
                     With([](FakeSpeakers& s) { s.failing = {"SetVolume 65535"}; }, Muted()),
                     {"GetVolume device", "GetMute handle", "SetMute handle 0",
                      "SetVolume device 65535", "SetMute handle 1"},
                     "SetMasterVolume failure, multimedia system error #1",
                     30000,
                     1},
        LoudBeepCase{
            "restoreFailsOnAMutedLine",
            With([](FakeSpeakers& s) { s.failing = {"SetVolume 30000"}; }, Muted()),
            {"GetVolume device", "GetMute handle", "SetMute handle 0", "SetVolume device 65535",
             "Beep 200 100", "SetVolume device 30000", "SetMute handle 1"},
            "SetMasterVolume failure, multimedia system error #1",
            65535,
            1}),
    [](const ::testing::TestParamInfo<LoudBeepCase>& case_info) { return case_info.param.name; });

TEST(MasterVolumeTest, WorksOnTheDeviceIdentifierWithoutOpeningIt) {
  SoundWorld world({});
  const std::unique_ptr<MixerDevice> device = world.mixer.Device(0);

  EXPECT_EQ(GetMasterVolume(*device), 30000);
  SetMasterVolume(*device, 65535);

  EXPECT_THAT(world.calls->Calls(),
              ::testing::ElementsAre("LineInfo device 4", "LineControl device 0x50030001",
                                     "GetVolume device", "LineInfo device 4",
                                     "LineControl device 0x50030001", "SetVolume device 65535"));
}

struct MuteRoutineCase {
  const char* name;
  FakeSpeakers speakers;
  std::vector<std::string> get_calls;  // GetSpeakerMute's calls; it answers false in all these
  std::vector<std::string> set_calls;  // SetSpeakerMute(true)'s calls
};

void PrintTo(const MuteRoutineCase& c, std::ostream* os) { *os << c.name; }

class MuteRoutineTest : public ::testing::TestWithParam<MuteRoutineCase> {};

TEST_P(MuteRoutineTest, ShowWhatTheyMustAndAlwaysCloseWhatTheyOpened) {
  const MuteRoutineCase& c = GetParam();
  SoundWorld get_world(c.speakers);
  EXPECT_FALSE(GetSpeakerMute(get_world.mixer, get_world.boxes));
  EXPECT_EQ(get_world.calls->Calls(), c.get_calls);

  SoundWorld set_world(c.speakers);
  SetSpeakerMute(set_world.mixer, set_world.boxes, true);
  EXPECT_EQ(set_world.calls->Calls(), c.set_calls);
}

const std::vector<std::string> kOpened{"NumDevs", "Open 0", "LineInfo handle 4"};

std::vector<std::string> Opened(std::vector<std::string> rest) {
  std::vector<std::string> calls = kOpened;
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MuteRoutineTest,
    ::testing::Values(
        MuteRoutineCase{
            "noMixer", With([](FakeSpeakers& s) { s.devices = 0; }), {"NumDevs"}, {"NumDevs"}},
        MuteRoutineCase{"openFails",
                        With([](FakeSpeakers& s) { s.failing = {"Open"}; }),
                        {"NumDevs", "Open 0"},
                        {"NumDevs", "Open 0"}},
        MuteRoutineCase{"noSpeakersLine", With([](FakeSpeakers& s) { s.speakers_line = false; }),
                        Opened({"Close"}), Opened({"Close"})},
        MuteRoutineCase{"noMuteControl", With([](FakeSpeakers& s) { s.mute_control = false; }),
                        Opened({"LineControl handle 0x20010002",
                                "MessageWithoutWaiting GetLineInfo   Error", "Close"}),
                        Opened({"LineControl handle 0x20010002",
                                "MessageWithoutWaiting GetLineInfo Error", "Close"})},
        MuteRoutineCase{"valueFails", With([](FakeSpeakers& s) {
                          s.failing = {"GetMute", "SetMute"};
                        }),
                        Opened({"LineControl handle 0x20010002", "GetMute handle",
                                "MessageWithoutWaiting SetControlDetails   Error", "Close"}),
                        Opened({"LineControl handle 0x20010002", "SetMute handle 1",
                                "MessageWithoutWaiting SetControlDetails Error", "Close"})}),
    [](const ::testing::TestParamInfo<MuteRoutineCase>& case_info) {
      return case_info.param.name;
    });

TEST(SpeakerMuteTest, ReadsAnyNonZeroValueAsMuted) {
  SoundWorld world(With([](FakeSpeakers& s) { s.mute = 0xFFFFFFFF; }));
  EXPECT_TRUE(GetSpeakerMute(world.mixer, world.boxes));
  EXPECT_EQ(world.calls->Calls(),
            Opened({"LineControl handle 0x20010002", "GetMute handle", "Close"}));
}

}  // namespace
}  // namespace cellwarden::alarm
