// SPDX-License-Identifier: MIT
#include <alsa/asoundlib.h>

#include <array>
#include <memory>

#include "alarm/alsa_errors_linux.h"
#include "alarm/mixer.h"

namespace cellwarden::alarm {
namespace {

// The speakers line is the first of these simple elements that the default device has.
constexpr std::array<const char*, 3> kSpeakerElements{"Master", "Speaker", "PCM"};
constexpr uint32_t kControlsPerLine = 2;  // control id = line id * 2 + 0 (volume) or 1 (mute)
constexpr long kFullScale = 65535;

struct MixerCloser {
  void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

struct ElementIdFreer {
  void operator()(snd_mixer_selem_id_t* id) const { snd_mixer_selem_id_free(id); }
};

// ALSA's failures are negated errno values.
MixerResult FromAlsa(int error) { return MixerResult::SystemError(static_cast<uint32_t>(-error)); }

MixerResult OpenDefault(MixerHandle& opened) {
  snd_mixer_t* raw = nullptr;
  if (const int r = snd_mixer_open(&raw, 0); r < 0) return FromAlsa(r);
  MixerHandle mixer(raw);
  if (const int r = snd_mixer_attach(raw, "default"); r < 0) return FromAlsa(r);
  if (const int r = snd_mixer_selem_register(raw, nullptr, nullptr); r < 0) return FromAlsa(r);
  if (const int r = snd_mixer_load(raw); r < 0) return FromAlsa(r);
  opened = std::move(mixer);
  return kMixerOk;
}

snd_mixer_elem_t* FindElement(snd_mixer_t* mixer, const char* name) {
  snd_mixer_selem_id_t* raw = nullptr;
  if (snd_mixer_selem_id_malloc(&raw) < 0) return nullptr;
  const std::unique_ptr<snd_mixer_selem_id_t, ElementIdFreer> id(raw);
  snd_mixer_selem_id_set_index(raw, 0);
  snd_mixer_selem_id_set_name(raw, name);
  return snd_mixer_find_selem(mixer, raw);
}

snd_mixer_elem_t* LineElement(snd_mixer_t* mixer, uint32_t line_id) {
  if (line_id >= kSpeakerElements.size()) return nullptr;
  return FindElement(mixer, kSpeakerElements[line_id]);
}

bool IsVolume(uint32_t control_id) { return control_id % kControlsPerLine == 0; }

MixerResult GetLineInfoOn(snd_mixer_t* mixer, uint32_t component_type, uint32_t& line_id) {
  if (component_type != kComponentTypeSpeakers) return kMixerInvalidLine;
  for (uint32_t i = 0; i < kSpeakerElements.size(); ++i) {
    if (FindElement(mixer, kSpeakerElements[i]) != nullptr) {
      line_id = i;
      return kMixerOk;
    }
  }
  return kMixerInvalidLine;
}

MixerResult GetLineControlOn(snd_mixer_t* mixer, uint32_t line_id, uint32_t control_type,
                             uint32_t& control_id) {
  snd_mixer_elem_t* element = LineElement(mixer, line_id);
  if (element == nullptr) return kMixerInvalidLine;
  if (control_type == kControlTypeVolume && snd_mixer_selem_has_playback_volume(element)) {
    control_id = line_id * kControlsPerLine;
    return kMixerOk;
  }
  if (control_type == kControlTypeMute && snd_mixer_selem_has_playback_switch(element)) {
    control_id = line_id * kControlsPerLine + 1;
    return kMixerOk;
  }
  return kMixerInvalidControl;
}

// The element's own volume range mapped onto 0..65535 and back. A volume read is put back after
// the beep, so the way back must find the very step that was read: rounding up on the way there
// and down on the way back does, for every step of a range up to 65535 steps wide and for all
// but the one below the top of PulseAudio's 0..65536 (its exact half, 32768, among them).
// Rounding to the nearest both ways would turn that half into 32769.
uint32_t ToFullScale(long raw, long min, long max) {
  const long long range = max - min;
  return static_cast<uint32_t>(((raw - min) * static_cast<long long>(kFullScale) + range - 1) /
                               range);
}

long FromFullScale(uint32_t value, long min, long max) {
  const long long scaled = value > kFullScale ? kFullScale : value;
  return min + static_cast<long>(scaled * (max - min) / kFullScale);
}

MixerResult GetVolume(snd_mixer_elem_t* element, uint32_t& value) {
  long min = 0;
  long max = 0;
  long raw = 0;
  if (const int r = snd_mixer_selem_get_playback_volume_range(element, &min, &max); r < 0) {
    return FromAlsa(r);
  }
  if (const int r = snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &raw);
      r < 0) {
    return FromAlsa(r);
  }
  if (max <= min) return kMixerError;
  value = ToFullScale(raw, min, max);
  return kMixerOk;
}

MixerResult SetVolume(snd_mixer_elem_t* element, uint32_t value) {
  long min = 0;
  long max = 0;
  if (const int r = snd_mixer_selem_get_playback_volume_range(element, &min, &max); r < 0) {
    return FromAlsa(r);
  }
  const long raw = FromFullScale(value, min, max);
  if (const int r = snd_mixer_selem_set_playback_volume_all(element, raw); r < 0) {
    return FromAlsa(r);
  }
  return kMixerOk;
}

// The playback switch is on when sound passes: muted is the switch off.
MixerResult GetMute(snd_mixer_elem_t* element, uint32_t& value) {
  int on = 0;
  if (const int r = snd_mixer_selem_get_playback_switch(element, SND_MIXER_SCHN_FRONT_LEFT, &on);
      r < 0) {
    return FromAlsa(r);
  }
  value = on ? 0 : 1;
  return kMixerOk;
}

MixerResult SetMute(snd_mixer_elem_t* element, uint32_t value) {
  if (const int r = snd_mixer_selem_set_playback_switch_all(element, value ? 0 : 1); r < 0) {
    return FromAlsa(r);
  }
  return kMixerOk;
}

MixerResult GetControlDetailsOn(snd_mixer_t* mixer, uint32_t control_id, uint32_t& value) {
  snd_mixer_elem_t* element = LineElement(mixer, control_id / kControlsPerLine);
  if (element == nullptr) return kMixerInvalidControl;
  return IsVolume(control_id) ? GetVolume(element, value) : GetMute(element, value);
}

MixerResult SetControlDetailsOn(snd_mixer_t* mixer, uint32_t control_id, uint32_t value) {
  snd_mixer_elem_t* element = LineElement(mixer, control_id / kControlsPerLine);
  if (element == nullptr) return kMixerInvalidControl;
  return IsVolume(control_id) ? SetVolume(element, value) : SetMute(element, value);
}

class OpenAlsaDevice final : public MixerDevice {
 public:
  explicit OpenAlsaDevice(MixerHandle mixer) : mixer_(std::move(mixer)) {}

  MixerResult GetLineInfo(uint32_t component_type, uint32_t& line_id) override {
    return GetLineInfoOn(mixer_.get(), component_type, line_id);
  }
  MixerResult GetLineControl(uint32_t line_id, uint32_t control_type,
                             uint32_t& control_id) override {
    return GetLineControlOn(mixer_.get(), line_id, control_type, control_id);
  }
  MixerResult GetControlDetails(uint32_t control_id, uint32_t& value) override {
    return GetControlDetailsOn(mixer_.get(), control_id, value);
  }
  MixerResult SetControlDetails(uint32_t control_id, uint32_t value) override {
    return SetControlDetailsOn(mixer_.get(), control_id, value);
  }

 private:
  MixerHandle mixer_;
};

// ALSA has no calls on an unopened device: each call opens the default mixer for itself.
class AlsaDeviceOpenedPerCall final : public MixerDevice {
 public:
  MixerResult GetLineInfo(uint32_t component_type, uint32_t& line_id) override {
    return WithMixer([&](snd_mixer_t* m) { return GetLineInfoOn(m, component_type, line_id); });
  }
  MixerResult GetLineControl(uint32_t line_id, uint32_t control_type,
                             uint32_t& control_id) override {
    return WithMixer(
        [&](snd_mixer_t* m) { return GetLineControlOn(m, line_id, control_type, control_id); });
  }
  MixerResult GetControlDetails(uint32_t control_id, uint32_t& value) override {
    return WithMixer([&](snd_mixer_t* m) { return GetControlDetailsOn(m, control_id, value); });
  }
  MixerResult SetControlDetails(uint32_t control_id, uint32_t value) override {
    return WithMixer([&](snd_mixer_t* m) { return SetControlDetailsOn(m, control_id, value); });
  }

 private:
  template <typename Call>
  static MixerResult WithMixer(Call call) {
    MixerHandle mixer;
    if (const MixerResult r = OpenDefault(mixer); r != kMixerOk) return r;
    return call(mixer.get());
  }
};

class AlsaMixer final : public Mixer {
 public:
  uint32_t NumberOfDevices() override {
    MixerHandle mixer;
    return OpenDefault(mixer) == kMixerOk ? 1 : 0;
  }

  MixerResult Open(uint32_t device, std::unique_ptr<MixerDevice>& opened) override {
    if (device != 0) return kMixerBadDeviceId;
    MixerHandle mixer;
    if (const MixerResult r = OpenDefault(mixer); r != kMixerOk) return r;
    opened = std::make_unique<OpenAlsaDevice>(std::move(mixer));
    return kMixerOk;
  }

  // The default device is the only one; every identifier names it.
  std::unique_ptr<MixerDevice> Device(uint32_t) override {
    return std::make_unique<AlsaDeviceOpenedPerCall>();
  }
};

}  // namespace

std::unique_ptr<Mixer> Mixer::Create() {
  KeepAlsaErrorsOffStandardError();
  return std::make_unique<AlsaMixer>();
}

}  // namespace cellwarden::alarm
