// SPDX-License-Identifier: MIT
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "alarm/alsa_errors_linux.h"
#include "alarm/beeper.h"

namespace cellwarden::alarm {
namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 50000;
constexpr double kAmplitude = 0.8 * 32767;

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

// A sound server can swallow the first latency's worth of a new stream while it lets the stream
// in (PulseAudio does); that stretch is silence, so the whole tone is heard.
constexpr size_t kLeadIn = size_t{kRate} * kLatencyUs / 1000000;

std::vector<int16_t> SineTone(uint32_t frequency_hz, uint32_t duration_ms) {
  const auto tone = static_cast<size_t>(uint64_t{kRate} * duration_ms / 1000);
  std::vector<int16_t> samples(kLeadIn + tone);
  const double step = 2 * std::numbers::pi * frequency_hz / kRate;
  for (size_t i = 0; i < tone; ++i) {
    samples[kLeadIn + i] =
        static_cast<int16_t>(std::lround(kAmplitude * std::sin(step * static_cast<double>(i))));
  }
  return samples;
}

using SteadyClock = std::chrono::steady_clock;

// How long the tone may take beyond its own length: a sound server that stops taking samples
// must not hold the beep for ever. A null sink takes its first samples only after two seconds.
constexpr std::chrono::milliseconds kGrace{3000};
// The plugins' poll descriptors do not always tell when there is room again: look anyway.
constexpr int kLongestWaitMs = 50;

int MillisecondsLeft(SteadyClock::time_point end) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Writes every sample, waiting for room as long as `end` allows; empty when all went, else why not.
std::string Write(snd_pcm_t* pcm, const std::vector<int16_t>& samples,
                  SteadyClock::time_point end) {
  size_t done = 0;
  while (done < samples.size()) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (n == -EAGAIN) {
      const int left = MillisecondsLeft(end);
      if (left == 0) return "the sound device took no more of the tone within its time";
      snd_pcm_wait(pcm, std::min(left, kLongestWaitMs));
    } else if (const int r = snd_pcm_recover(pcm, static_cast<int>(n), 1); r < 0) {
      return std::string("the sound device broke off the tone (") + snd_strerror(r) + ")";
    }
  }
  return {};
}

// Waits until the stream has played what it was given, or until `end`. A blocking drain would
// wait without bound on a server that has stopped.
void AwaitPlayed(snd_pcm_t* pcm, SteadyClock::time_point end) {
  // A tone shorter than the start threshold has not started yet.
  if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
  snd_pcm_sframes_t delay = 0;
  while (snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm, &delay) == 0 &&
         delay > 0) {
    const int left = MillisecondsLeft(end);
    if (left == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 5)));
  }
}

// A sine tone on the default PCM. Like the system beep elsewhere, a failure does not stop the
// alarm; it is only told.
class PcmBeeper final : public Beeper {
 public:
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override {
    last_failure_ = Play(frequency_hz, duration_ms);
  }

  std::string LastFailure() const override { return last_failure_; }

 private:
  static std::string Play(uint32_t frequency_hz, uint32_t duration_ms) {
    snd_pcm_t* raw = nullptr;
    if (const int r = snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        r < 0) {
      return std::string("no sound device could be opened (") + snd_strerror(r) + ")";
    }
    const PcmHandle pcm(raw);
    if (const int r = snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                         kRate, 1, kLatencyUs);
        r < 0) {
      return std::string("the sound device refused a 48 kHz 16-bit tone (") + snd_strerror(r) + ")";
    }
    const std::vector<int16_t> samples = SineTone(frequency_hz, duration_ms);
    const auto end = SteadyClock::now() + std::chrono::milliseconds(duration_ms) +
                     std::chrono::microseconds(kLatencyUs) + kGrace;
    std::string failure = Write(raw, samples, end);
    if (failure.empty()) AwaitPlayed(raw, end);
    return failure;
  }

  std::string last_failure_;
};

}  // namespace

std::unique_ptr<Beeper> Beeper::Create() {
  KeepAlsaErrorsOffStandardError();
  return std::make_unique<PcmBeeper>();
}

}  // namespace cellwarden::alarm
