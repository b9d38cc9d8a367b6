#pragma once

#include <cstdint>
#include <memory>

namespace cellwarden::alarm {

// A mixer call's result: 0 on success, else the multimedia system's error number.
using MixerResult = uint32_t;

inline constexpr MixerResult kMixerOk = 0;
inline constexpr MixerResult kMixerError = 1;              // unspecified failure
inline constexpr MixerResult kMixerBadDeviceId = 2;        // no such mixer device
inline constexpr MixerResult kMixerInvalidLine = 1024;     // no such line
inline constexpr MixerResult kMixerInvalidControl = 1025;  // no such control on the line

inline constexpr uint32_t kComponentTypeSpeakers = 4;
inline constexpr uint32_t kControlTypeVolume = 0x50030001;
inline constexpr uint32_t kControlTypeMute = 0x20010002;

// The calls that act on one mixer, named either by its device identifier or by an open handle.
// Every control is read and written as one uniform channel holding one 32-bit detail.
class MixerCalls {
 public:
  virtual ~MixerCalls() = default;

  // The destination line of the component type; its line identifier in `line_id`.
  virtual MixerResult GetLineInfo(uint32_t component_type, uint32_t& line_id) = 0;
  // The one control of the type on the line; its control identifier in `control_id`.
  virtual MixerResult GetLineControl(uint32_t line_id, uint32_t control_type,
                                     uint32_t& control_id) = 0;
  virtual MixerResult GetControlDetails(uint32_t control_id, uint32_t& value) = 0;
  virtual MixerResult SetControlDetails(uint32_t control_id, uint32_t value) = 0;
};

// The system's mixer devices.
class Mixer {
 public:
  virtual ~Mixer() = default;

  virtual uint32_t NumberOfDevices() = 0;
  // Opens the device; destroying `opened` closes it again.
  virtual MixerResult Open(uint32_t device, std::unique_ptr<MixerCalls>& opened) = 0;
  // The device named by its identifier, without opening it.
  virtual std::unique_ptr<MixerCalls> Device(uint32_t device) = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<Mixer> Create();
};

}  // namespace cellwarden::alarm
