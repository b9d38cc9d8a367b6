// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace cellwarden::alarm {

// A mixer call's result: success, or the error number of the mixer that answered. The Windows
// mixer answers with its multimedia system error numbers (MMRESULT). ALSA answers with negated
// errno values, whose numbers overlap those (2 is both MMSYSERR_BADDEVICEID and ENOENT), so a
// result keeps which of the two it holds. Failure texts show the number alone.
class MixerResult {
 public:
  // 0, an MMSYSERR_ or a MIXERR_ number; the ALSA backend uses these too for what it finds
  // itself (no such line, no such control).
  static constexpr MixerResult Multimedia(uint32_t number) {
    return MixerResult(Kind::kMultimedia, number);
  }
  // An errno number, positive.
  static constexpr MixerResult SystemError(uint32_t number) {
    return MixerResult(Kind::kSystemError, number);
  }

  // The number as the failure texts show it.
  constexpr int32_t Number() const { return static_cast<int32_t>(number_); }

  constexpr bool operator==(const MixerResult&) const = default;

 private:
  enum class Kind : uint8_t { kMultimedia, kSystemError };
  constexpr MixerResult(Kind kind, uint32_t number) : kind_(kind), number_(number) {}

  Kind kind_;
  uint32_t number_;
};

// Success, an unspecified failure, no such device, no such line, no such control on the line.
inline constexpr MixerResult kMixerOk = MixerResult::Multimedia(0);
inline constexpr MixerResult kMixerError = MixerResult::Multimedia(1);
inline constexpr MixerResult kMixerBadDeviceId = MixerResult::Multimedia(2);
inline constexpr MixerResult kMixerInvalidLine = MixerResult::Multimedia(1024);
inline constexpr MixerResult kMixerInvalidControl = MixerResult::Multimedia(1025);

inline constexpr uint32_t kComponentTypeSpeakers = 4;
inline constexpr uint32_t kControlTypeVolume = 0x50030001;
inline constexpr uint32_t kControlTypeMute = 0x20010002;

// One mixer device, named either by its identifier or by an open handle.
// Every control is read and written as one uniform channel holding one 32-bit detail.
class MixerDevice {
 public:
  virtual ~MixerDevice() = default;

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
  virtual MixerResult Open(uint32_t device, std::unique_ptr<MixerDevice>& opened) = 0;
  // The device named by its identifier, without opening it.
  virtual std::unique_ptr<MixerDevice> Device(uint32_t device) = 0;

  // The backend of the platform this program is built for.
  static std::unique_ptr<Mixer> Create();
};

}  // namespace cellwarden::alarm
