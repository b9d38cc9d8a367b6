// SPDX-License-Identifier: MIT
// The ALSA backends against a private PulseAudio server with a null sink
// (tools/with-pulseaudio.sh).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "alarm/beeper.h"
#include "alarm/mixer.h"
#include "alarm/speaker_alarm_sound.h"
#include "testing/fakes.h"

extern char** environ;

namespace cellwarden::alarm {
namespace {

constexpr int kRecordingRate = 48000;

// Output of a fixed command line; nothing in it comes from outside the test.
std::string Output(const char* command) {
  std::string output;
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

struct SinkState {
  unsigned long volume;  // the front-left channel, in the server's raw units (65536 is 100%)
  bool muted;
  bool operator==(const SinkState&) const = default;
};

void PrintTo(const SinkState& s, std::ostream* os) {
  *os << "{volume " << s.volume << (s.muted ? ", muted}" : ", not muted}");
}

SinkState ReadSink() {
  const std::string volume = Output("pactl get-sink-volume nullsink");
  const size_t at = volume.find("front-left: ");
  const std::string mute = Output("pactl get-sink-mute nullsink");
  return {at == std::string::npos ? 0 : std::stoul(volume.substr(at + 12)),
          mute.find("Mute: yes") != std::string::npos};
}

void SetSink(const SinkState& state) {
  ASSERT_EQ(std::system(("pactl set-sink-volume nullsink " + std::to_string(state.volume)).c_str()),
            0);
  ASSERT_EQ(std::system(state.muted ? "pactl set-sink-mute nullsink 1"
                                    : "pactl set-sink-mute nullsink 0"),
            0);
}

class SoundRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CELLWARDEN_SOUND_RIG") == nullptr) {
      GTEST_SKIP() << "no private sound server: run through tools/with-pulseaudio.sh";
    }
  }
};

// Looks at the sink while the beep would sound.
class SinkProbe final : public Beeper {
 public:
  void Beep(uint32_t, uint32_t) override { during.push_back(ReadSink()); }
  std::vector<SinkState> during;
};

struct LoudBeepRigCase {
  const char* name;
  SinkState before;
};

void PrintTo(const LoudBeepRigCase& c, std::ostream* os) { *os << c.name; }

class SoundRigLoudBeepTest : public SoundRigTest,
                             public ::testing::WithParamInterface<LoudBeepRigCase> {};

TEST_P(SoundRigLoudBeepTest, RaisesAndUnmutesForTheBeepAndPutsBothBack) {
  const LoudBeepRigCase& c = GetParam();
  SetSink(c.before);
  auto calls = std::make_shared<testing::CallLog>();
  auto probe = std::make_unique<SinkProbe>();
  SinkProbe& seen = *probe;
  SpeakerAlarmSound sound(Mixer::Create(), std::move(probe),
                          std::make_shared<testing::RecordingMessageBox>(calls));

  sound.LoudBeep(200, 100, 65535);

  EXPECT_THAT(seen.during, ::testing::ElementsAre(SinkState{65536, false}));
  EXPECT_EQ(ReadSink(), c.before);
  EXPECT_THAT(calls->Calls(), ::testing::IsEmpty());  // no box: the line has both controls
}

INSTANTIATE_TEST_SUITE_P(Sink, SoundRigLoudBeepTest,
                         ::testing::Values(LoudBeepRigCase{"muted", {20000, true}},
                                           LoudBeepRigCase{"notMuted", {45000, false}},
                                           // exactly half of the server's range
                                           LoudBeepRigCase{"half", {32768, false}},
                                           LoudBeepRigCase{"lowest", {1, false}}),
                         [](const ::testing::TestParamInfo<LoudBeepRigCase>& case_info) {
                           return case_info.param.name;
                         });

// Records the null sink's monitor into a file while it lives.
class MonitorRecording {
 public:
  explicit MonitorRecording(std::string path) : path_(std::move(path)) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const char* argv[] = {"parec",          "-d",           "nullsink.monitor",
                          "--format=s16le", "--rate=48000", "--channels=1",
                          "--raw",          nullptr};
    started_ =
        posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~MonitorRecording() {
    Stop();
    std::remove(path_.c_str());
  }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  bool started() const { return started_; }

  std::vector<int16_t> Stop() {
    if (started_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      started_ = false;
    }
    std::ifstream file(path_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

 private:
  std::string path_;
  pid_t pid_ = 0;
  bool started_ = false;
};

struct Tone {
  double frequency_hz = 0;
  double duration_ms = 0;
};

// The stretch above a tenth of full scale, and the frequency between its first and last rising
// zero crossing.
Tone Measure(const std::vector<int16_t>& samples) {
  constexpr int kThreshold = 3277;
  size_t first = samples.size();
  size_t last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > kThreshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first >= last) return {};
  std::vector<size_t> rising;
  for (size_t i = first + 1; i <= last; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) rising.push_back(i);
  }
  if (rising.size() < 2) return {};
  const double periods = static_cast<double>(rising.size() - 1);
  const double span = static_cast<double>(rising.back() - rising.front()) / kRecordingRate;
  return {periods / span, static_cast<double>(last - first) * 1000 / kRecordingRate};
}

struct BeepRigCase {
  uint32_t frequency_hz;
  uint32_t duration_ms;
};

class SoundRigBeepTest : public SoundRigTest, public ::testing::WithParamInterface<BeepRigCase> {};

TEST_P(SoundRigBeepTest, PlaysASineOfTheFrequencyForTheDuration) {
  const BeepRigCase& c = GetParam();
  SetSink({65536, false});
  const std::string path =
      ::testing::TempDir() + "cellwarden-beep-" + std::to_string(getpid()) + ".raw";
  MonitorRecording recording(path);
  ASSERT_TRUE(recording.started()) << "parec could not be started";
  // Setting up, not timing: the recorder must be listening before the tone starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  Beeper::Create()->Beep(c.frequency_hz, c.duration_ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const Tone tone = Measure(recording.Stop());
  EXPECT_NEAR(tone.frequency_hz, c.frequency_hz, c.frequency_hz * 0.02);
  // One period either way: the threshold cuts the first and last half waves.
  EXPECT_NEAR(tone.duration_ms, c.duration_ms, 2000.0 / c.frequency_hz + 2);
}

INSTANTIATE_TEST_SUITE_P(Tones, SoundRigBeepTest,
                         ::testing::Values(BeepRigCase{1500, 100}, BeepRigCase{200, 100},
                                           BeepRigCase{440, 700}),
                         [](const ::testing::TestParamInfo<BeepRigCase>& case_info) {
                           return std::to_string(case_info.param.frequency_hz) + "Hz" +
                                  std::to_string(case_info.param.duration_ms) + "ms";
                         });

}  // namespace
}  // namespace cellwarden::alarm
