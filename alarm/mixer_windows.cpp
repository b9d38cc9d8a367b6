// SPDX-License-Identifier: MIT
#include <windows.h>
// windows.h first: mmsystem.h builds on its types.
#include <mmsystem.h>

#include "alarm/mixer.h"

namespace cellwarden::alarm {
namespace {

// The structures' sizes the mixer checks; in a 32-bit build they are those of the ANSI forms.
static_assert(sizeof(void*) != 4 || sizeof(MIXERLINEA) == 168);
static_assert(sizeof(void*) != 4 || sizeof(MIXERLINECONTROLSA) == 24);
static_assert(sizeof(void*) != 4 || sizeof(MIXERCONTROLA) == 148);
static_assert(sizeof(void*) != 4 || sizeof(MIXERCONTROLDETAILS) == 24);

constexpr DWORD kLineByComponentType = 3;  // MIXER_GETLINEINFOF_COMPONENTTYPE
constexpr DWORD kOneControlByType = 2;     // MIXER_GETLINECONTROLSF_ONEBYTYPE
constexpr DWORD kDetailsValue = 0;         // MIXER_{GET,SET}CONTROLDETAILSF_VALUE

// One uniform channel, one 4-byte detail: MIXERCONTROLDETAILS_UNSIGNED and _BOOLEAN alike.
MIXERCONTROLDETAILS OneDetail(uint32_t control_id, DWORD& detail) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof(details);
  details.dwControlID = control_id;
  details.cChannels = 1;
  details.cMultipleItems = 0;
  details.cbDetails = sizeof(detail);
  details.paDetails = &detail;
  return details;
}

class WinmmDevice : public MixerDevice {
 public:
  explicit WinmmDevice(HMIXEROBJ object) : object_(object) {}

  MixerResult GetLineInfo(uint32_t component_type, uint32_t& line_id) override {
    MIXERLINEA line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = component_type;
    const MMRESULT r = mixerGetLineInfoA(object_, &line, kLineByComponentType);
    if (r == MMSYSERR_NOERROR) line_id = line.dwLineID;
    return MixerResult::Multimedia(r);
  }

  MixerResult GetLineControl(uint32_t line_id, uint32_t control_type,
                             uint32_t& control_id) override {
    MIXERCONTROLA control{};
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line_id;
    controls.dwControlType = control_type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    const MMRESULT r = mixerGetLineControlsA(object_, &controls, kOneControlByType);
    if (r == MMSYSERR_NOERROR) control_id = control.dwControlID;
    return MixerResult::Multimedia(r);
  }

  MixerResult GetControlDetails(uint32_t control_id, uint32_t& value) override {
    DWORD detail = 0;
    MIXERCONTROLDETAILS details = OneDetail(control_id, detail);
    const MMRESULT r = mixerGetControlDetailsA(object_, &details, kDetailsValue);
    if (r == MMSYSERR_NOERROR) value = detail;
    return MixerResult::Multimedia(r);
  }

  MixerResult SetControlDetails(uint32_t control_id, uint32_t value) override {
    DWORD detail = value;
    MIXERCONTROLDETAILS details = OneDetail(control_id, detail);
    return MixerResult::Multimedia(mixerSetControlDetails(object_, &details, kDetailsValue));
  }

 private:
  HMIXEROBJ object_;
};

class OpenWinmmDevice final : public WinmmDevice {
 public:
  explicit OpenWinmmDevice(HMIXER mixer)
      : WinmmDevice(reinterpret_cast<HMIXEROBJ>(mixer)), mixer_(mixer) {}
  ~OpenWinmmDevice() override { mixerClose(mixer_); }
  OpenWinmmDevice(const OpenWinmmDevice&) = delete;
  OpenWinmmDevice& operator=(const OpenWinmmDevice&) = delete;

 private:
  HMIXER mixer_;
};

class WinmmMixer final : public Mixer {
 public:
  uint32_t NumberOfDevices() override { return mixerGetNumDevs(); }

  MixerResult Open(uint32_t device, std::unique_ptr<MixerDevice>& opened) override {
    HMIXER mixer = nullptr;
    const MMRESULT r = mixerOpen(&mixer, device, 0, 0, 0);
    if (r == MMSYSERR_NOERROR) opened = std::make_unique<OpenWinmmDevice>(mixer);
    return MixerResult::Multimedia(r);
  }

  std::unique_ptr<MixerDevice> Device(uint32_t device) override {
    // The mixer takes a device identifier where it takes a handle.
    return std::make_unique<WinmmDevice>(
        reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(device)));
  }
};

}  // namespace

std::unique_ptr<Mixer> Mixer::Create() { return std::make_unique<WinmmMixer>(); }

}  // namespace cellwarden::alarm
