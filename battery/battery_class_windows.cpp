// SPDX-License-Identifier: MIT
// The SetupAPI and battery class headers build on the types of windows.h.
#include <windows.h>
// Makes the battery class header define its interface GUIDs in this file.
#include <initguid.h>
// Only after the two above.
#include <batclass.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>

#include "battery/battery_class_windows.h"

namespace cellwarden::battery {
namespace {

static_assert(IOCTL_BATTERY_QUERY_TAG == 0x294040);
static_assert(IOCTL_BATTERY_QUERY_INFORMATION == 0x294044);
static_assert(IOCTL_BATTERY_QUERY_STATUS == 0x29404C);
static_assert(BATTERY_UNKNOWN_VOLTAGE == kUnknownVoltage);
static_assert(BATTERY_UNKNOWN_CAPACITY == kUnknownCapacity);
static_assert(BATTERY_POWER_ON_LINE == 0x1 && BATTERY_CHARGING == 0x4);

// The battery's own word for an outside supply: on line, or being charged, which needs one.
// Every other state (discharging, critical, none at all) is battery power.
constexpr ULONG kExternalPowerStates = BATTERY_POWER_ON_LINE | BATTERY_CHARGING;

PowerSource PowerSourceOf(ULONG power_state) {
  return (power_state & kExternalPowerStates) != 0 ? PowerSource::kExternal : PowerSource::kBattery;
}

// The records as the battery class driver and SetupAPI exchange them; a header that packed them
// differently would make every query fail or read the wrong field. The battery class records
// hold 32-bit fields only; the SetupAPI ones are packed to bytes in a 32-bit process.
static_assert(sizeof(ULONG) == 4);
static_assert(sizeof(BATTERY_WAIT_STATUS) == 20);
static_assert(sizeof(BATTERY_STATUS) == 16);
static_assert(sizeof(BATTERY_QUERY_INFORMATION) == 12);
static_assert(sizeof(BATTERY_INFORMATION) == 36);
constexpr bool kIs32BitProcess = sizeof(void*) == 4;
static_assert(!kIs32BitProcess || sizeof(SP_DEVICE_INTERFACE_DATA) == 28);
static_assert(!kIs32BitProcess || sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == 5);

// BATTERY_TAG_INVALID, which mingw's battery class header does not define: no battery in the bay.
constexpr ULONG kInvalidTag = 0;

constexpr DWORD kPresentInterfaces = DIGCF_PRESENT | DIGCF_DEVICEINTERFACE;
static_assert(kPresentInterfaces == 0x12);

// The DevicePath of one interface, read into a buffer of exactly the size the first call asks for.
std::string InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& battery_interface) {
  DWORD required = 0;
  if (SetupDiGetDeviceInterfaceDetailA(set, &battery_interface, nullptr, 0, &required, nullptr)) {
    return {};
  }
  if (required == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
  constexpr size_t kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
  if (required <= kPathOffset) return {};

  std::vector<std::byte> buffer(required);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  DWORD written = 0;
  if (!SetupDiGetDeviceInterfaceDetailA(set, &battery_interface, detail, required, &written,
                                        nullptr)) {
    return {};
  }
  // The terminating zero is looked for within the buffer only.
  const char* path = reinterpret_cast<const char*>(buffer.data() + kPathOffset);
  return std::string(path, strnlen(path, buffer.size() - kPathOffset));
}

template <typename Input, typename Output>
bool Control(HANDLE bay, DWORD code, Input& input, Output& output) {
  DWORD returned = 0;  // required without an overlapped operation, but never looked at
  return DeviceIoControl(bay, code, &input, sizeof input, &output, sizeof output, &returned,
                         nullptr) != FALSE;
}

// Every battery driver answers the tag query, so "invalid function" says that the handle no
// longer reaches one: Wine's answer once the device is removed. The others are the system's
// words for a device that has gone, or is going.
bool SaysTheDeviceIsGone(DWORD error) {
  switch (error) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:  // a delete pending
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> PresentBatteryInterfaces() {
  std::vector<std::string> paths;
  const UniqueDeviceInfoSet set(
      SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, nullptr, kPresentInterfaces));
  if (!set) return paths;
  SP_DEVICE_INTERFACE_DATA battery_interface{};
  battery_interface.cbSize = sizeof battery_interface;
  // The enumeration ends with ERROR_NO_MORE_ITEMS; any other failure ends it as well.
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &GUID_DEVICE_BATTERY, index,
                                                    &battery_interface);
       ++index) {
    // An interface whose path cannot be read is passed over: the next may be the battery.
    std::string path = InterfacePath(set.Get(), battery_interface);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

UniqueFileHandle OpenBay(const std::string& path) {
  // Shared, as a handle kept all day must not lock the system's own battery meter out.
  return UniqueFileHandle(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

TagAnswer QueryBayTag(HANDLE bay) {
  ULONG wait_ms = 0;  // answer at once, also when there is no battery
  ULONG tag = kInvalidTag;
  if (!Control(bay, IOCTL_BATTERY_QUERY_TAG, wait_ms, tag)) {
    return TagAnswer{std::nullopt, SaysTheDeviceIsGone(GetLastError())};
  }
  // An empty bay: the class driver refuses, but a driver that answers with the invalid tag
  // says the same.
  if (tag == kInvalidTag) return TagAnswer{};
  return TagAnswer{tag};
}

std::optional<uint32_t> BatteryClassDevice::QueryTag() {
  const TagAnswer answer = QueryBayTag(handle_);
  if (notes_ != nullptr) {
    notes_->answered = notes_->answered || answer.tag;
    notes_->device_gone = notes_->device_gone || answer.device_gone;
  }
  return answer.tag;
}

std::optional<BatteryStatus> QueryBayStatus(HANDLE bay, uint32_t tag) {
  BATTERY_WAIT_STATUS wait{};  // a zero timeout asks for the present status
  wait.BatteryTag = tag;
  BATTERY_STATUS status{};
  if (!Control(bay, IOCTL_BATTERY_QUERY_STATUS, wait, status)) return std::nullopt;
  return BatteryStatus{status.Voltage, PowerSourceOf(status.PowerState)};
}

std::optional<BatteryInformation> QueryBayInformation(HANDLE bay, uint32_t tag) {
  BATTERY_QUERY_INFORMATION query{};
  query.BatteryTag = tag;
  query.InformationLevel = ::BatteryInformation;  // the level, not this program's record
  BATTERY_INFORMATION information{};
  if (!Control(bay, IOCTL_BATTERY_QUERY_INFORMATION, query, information)) return std::nullopt;
  return battery::BatteryInformation{information.FullChargedCapacity, information.DesignedCapacity};
}

}  // namespace cellwarden::battery
