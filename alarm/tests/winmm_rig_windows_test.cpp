// SPDX-License-Identifier: MIT
// The winmm backend against a real mixer: Wine's, on the private PulseAudio server of
// tools/with-pulseaudio.sh, whose mixer device 0 has a speakers line with volume and mute.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "alarm/speaker_alarm_sound.h"
#include "alarm/speaker_volume.h"
#include "testing/fakes.h"

namespace cellwarden::alarm {
namespace {

struct SpeakerState {
  uint16_t volume;
  bool muted;
  bool operator==(const SpeakerState&) const = default;
};

void PrintTo(const SpeakerState& s, std::ostream* os) {
  *os << "{volume " << s.volume << (s.muted ? ", muted}" : ", not muted}");
}

class SpeakerReader {
 public:
  explicit SpeakerReader(std::shared_ptr<MessageBoxService> boxes) : boxes_(std::move(boxes)) {}
  SpeakerState Read() {
    return {GetMasterVolume(*mixer_->Device(0)), GetSpeakerMute(*mixer_, *boxes_)};
  }
  void Write(const SpeakerState& state) {
    SetMasterVolume(*mixer_->Device(0), state.volume);
    SetSpeakerMute(*mixer_, *boxes_, state.muted);
  }

 private:
  std::unique_ptr<Mixer> mixer_ = Mixer::Create();
  std::shared_ptr<MessageBoxService> boxes_;
};

// Reads the speakers through the mixer while the beep would sound.
class SpeakerProbe final : public Beeper {
 public:
  explicit SpeakerProbe(SpeakerReader& reader) : reader_(reader) {}
  void Beep(uint32_t, uint32_t) override { during.push_back(reader_.Read()); }
  std::vector<SpeakerState> during;

 private:
  SpeakerReader& reader_;
};

class SoundRigWinmmTest : public ::testing::TestWithParam<SpeakerState> {};

TEST_P(SoundRigWinmmTest, LoudBeepRaisesAndUnmutesForTheBeepAndPutsBothBack) {
  if (std::getenv("CELLWARDEN_SOUND_RIG") == nullptr) {
    GTEST_SKIP() << "no private sound server: run through tools/with-pulseaudio.sh";
  }
  ASSERT_GT(Mixer::Create()->NumberOfDevices(), 0u) << "the sound server gives Wine no mixer";
  auto calls = std::make_shared<cellwarden::testing::CallLog>();
  auto boxes = std::make_shared<cellwarden::testing::RecordingMessageBox>(calls);
  SpeakerReader reader(boxes);
  reader.Write(GetParam());
  // Wine's mixer rounds a written volume onto its own steps: the state it shows is the start.
  const SpeakerState before = reader.Read();
  ASSERT_EQ(before.muted, GetParam().muted);
  auto probe = std::make_unique<SpeakerProbe>(reader);
  SpeakerProbe& seen = *probe;
  SpeakerAlarmSound sound(Mixer::Create(), std::move(probe), boxes);

  sound.LoudBeep(200, 100, 65535);

  EXPECT_THAT(seen.during, ::testing::ElementsAre(SpeakerState{65535, false}));
  const SpeakerState after = reader.Read();
  // Wine keeps the volume as a fraction, so a value written back can come out one step lower.
  EXPECT_NEAR(after.volume, before.volume, 1);
  EXPECT_EQ(after.muted, before.muted);
  EXPECT_THAT(calls->Calls(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Speakers, SoundRigWinmmTest,
                         ::testing::Values(SpeakerState{20000, true}, SpeakerState{45000, false}),
                         [](const ::testing::TestParamInfo<SpeakerState>& case_info) {
                           return case_info.param.muted ? "muted" : "notMuted";
                         });

}  // namespace
}  // namespace cellwarden::alarm
