#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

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

void Play(snd_pcm_t* pcm, const std::vector<int16_t>& samples) {
  size_t done = 0;
  while (done < samples.size()) {
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
      return;
    }
  }
  snd_pcm_drain(pcm);
}

// A sine tone on the default PCM. Like the system beep elsewhere, a failure passes silently.
class PcmBeeper final : public Beeper {
 public:
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override {
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    const PcmHandle pcm(raw);
    if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           kLatencyUs) < 0) {
      return;
    }
    Play(raw, SineTone(frequency_hz, duration_ms));
  }
};

}  // namespace

std::unique_ptr<Beeper> Beeper::Create() { return std::make_unique<PcmBeeper>(); }

}  // namespace cellwarden::alarm
