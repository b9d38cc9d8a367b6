// SPDX-License-Identifier: MIT
// The real ALSA backends where no sound server runs (the test is started without one).
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "alarm/beeper.h"
#include "alarm/mixer.h"
#include "monitor/base/unique_fd_linux.h"

namespace cellwarden::alarm {
namespace {

// What this process writes to its standard error while the object lives.
class CaughtStandardError {
 public:
  CaughtStandardError()
      : caught_(::memfd_create("caught-stderr", MFD_CLOEXEC)), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    if (!caught_.Valid() || !saved_.Valid() || ::dup2(caught_.Get(), STDERR_FILENO) < 0) {
      throw std::runtime_error("standard error cannot be caught");
    }
  }
  ~CaughtStandardError() { ::dup2(saved_.Get(), STDERR_FILENO); }
  CaughtStandardError(const CaughtStandardError&) = delete;
  CaughtStandardError& operator=(const CaughtStandardError&) = delete;

  std::string Text() const {
    std::fflush(stderr);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(caught_.Get(), buffer, sizeof(buffer), at);
      if (n <= 0) return text;
      text.append(buffer, static_cast<size_t>(n));
      at += n;
    }
  }

 private:
  UniqueFd caught_;
  UniqueFd saved_;
};

TEST(AlsaErrorsTest, StayOffStandardErrorOnceABackendIsMade) {
  const std::unique_ptr<Beeper> beeper = Beeper::Create();
  const std::unique_ptr<Mixer> mixer = Mixer::Create();
  const CaughtStandardError caught;
  beeper->Beep(1500, 100);
  mixer->NumberOfDevices();
  // A PCM that no configuration names, which alsa-lib reports on every machine.
  snd_pcm_t* pcm = nullptr;
  EXPECT_LT(snd_pcm_open(&pcm, "cellwarden_no_such_pcm", SND_PCM_STREAM_PLAYBACK, 0), 0);
  EXPECT_EQ(caught.Text(), "");
}

TEST(AlsaErrorsTest, TheBeepSaysWhyItMadeNoSoundWithoutACard) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  const std::unique_ptr<Beeper> beeper = Beeper::Create();
  beeper->Beep(1500, 100);
  EXPECT_EQ(beeper->LastFailure().rfind("no sound device could be opened (", 0), 0u)
      << beeper->LastFailure();
}

}  // namespace
}  // namespace cellwarden::alarm
