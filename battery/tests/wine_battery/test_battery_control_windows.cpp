// SPDX-License-Identifier: MIT
#include <windows.h>
// Makes the class headers define their GUIDs in this file.
#include <initguid.h>
// Only after the two above.
#include <batclass.h>
#include <devguid.h>
#include <newdev.h>
#include <setupapi.h>

#include <cstddef>
#include <vector>

#include "battery/tests/wine_battery/test_battery_control_windows.h"
#include "monitor/base/unique_handle_windows.h"

namespace cellwarden::battery::wine_battery {
namespace {

std::string InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  char id[MAX_PATH] = {};  // device instance ids are at most 200 characters
  if (!SetupDiGetDeviceInstanceIdA(set, &device, id, sizeof id, nullptr)) return {};
  return id;
}

std::string HardwareId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  char ids[512] = {};
  if (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, nullptr,
                                         reinterpret_cast<BYTE*>(ids), sizeof ids - 2, nullptr)) {
    return {};
  }
  return ids;  // the first of the list
}

std::string LastError(const char* step) {
  return std::string(step) + " failed, error " + std::to_string(GetLastError());
}

// A device's registry key, which SetupDiCreateDevRegKey gives as INVALID_HANDLE_VALUE for a
// failure.
using UniqueDeviceKey = UniqueHandle<HKEY, &RegCloseKey, &InvalidHandleValue<HKEY>>;

// The device's "Device Parameters" key, where the driver reads its values.
UniqueDeviceKey OpenParameters(const std::string& instance_id) {
  UniqueDeviceInfoSet set(SetupDiCreateDeviceInfoList(nullptr, nullptr));
  if (!set) return {};
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  if (!SetupDiOpenDeviceInfoA(set.Get(), instance_id.c_str(), nullptr, 0, &device)) return {};
  return UniqueDeviceKey(SetupDiCreateDevRegKeyA(set.Get(), &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV,
                                                 nullptr, nullptr));
}

}  // namespace

std::string Install(const std::string& inf_path, std::string& error) {
  char full_inf[MAX_PATH] = {};
  if (GetFullPathNameA(inf_path.c_str(), MAX_PATH, full_inf, nullptr) == 0) {
    error = LastError("GetFullPathNameA");
    return {};
  }
  std::string instance_id;
  {
    UniqueDeviceInfoSet set(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_BATTERY, nullptr));
    if (!set) {
      error = LastError("SetupDiCreateDeviceInfoList");
      return {};
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiCreateDeviceInfoA(set.Get(), "Battery", &GUID_DEVCLASS_BATTERY, nullptr, nullptr,
                                  DICD_GENERATE_ID, &device)) {
      error = LastError("SetupDiCreateDeviceInfoA");
      return {};
    }
    // A list of ids, ended by an empty one.
    const std::string ids = std::string(kHardwareId) + '\0' + '\0';
    if (!SetupDiSetDeviceRegistryPropertyA(set.Get(), &device, SPDRP_HARDWAREID,
                                           reinterpret_cast<const BYTE*>(ids.data()),
                                           static_cast<DWORD>(ids.size()))) {
      error = LastError("SetupDiSetDeviceRegistryPropertyA");
      return {};
    }
    if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set.Get(), &device)) {
      error = LastError("DIF_REGISTERDEVICE");
      return {};
    }
    instance_id = InstanceId(set.Get(), device);
  }
  BOOL reboot = FALSE;
  if (!UpdateDriverForPlugAndPlayDevicesA(nullptr, kHardwareId, full_inf, INSTALLFLAG_FORCE,
                                          &reboot)) {
    error = LastError("UpdateDriverForPlugAndPlayDevicesA");
    return {};
  }
  return instance_id;
}

std::vector<InstalledBattery> PresentBatteries() {
  std::vector<InstalledBattery> batteries;
  UniqueDeviceInfoSet set(SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, nullptr,
                                               DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set) return batteries;
  SP_DEVICE_INTERFACE_DATA battery_interface{};
  battery_interface.cbSize = sizeof battery_interface;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &GUID_DEVICE_BATTERY, index,
                                                    &battery_interface);
       ++index) {
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailA(set.Get(), &battery_interface, nullptr, 0, &required, nullptr);
    if (required <= offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath)) continue;
    std::vector<std::byte> buffer(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailA(set.Get(), &battery_interface, detail, required, nullptr,
                                          &device)) {
      continue;
    }
    batteries.push_back({InstanceId(set.Get(), device), detail->DevicePath});
  }
  return batteries;
}

bool Remove(const std::string& instance_id) {
  UniqueDeviceInfoSet set(SetupDiGetClassDevsA(&GUID_DEVCLASS_BATTERY, nullptr, nullptr, 0));
  if (!set) return false;
  bool removed_all = true;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set.Get(), index, &device); ++index) {
    if (HardwareId(set.Get(), device) != kHardwareId) continue;
    if (!instance_id.empty() &&
        _stricmp(InstanceId(set.Get(), device).c_str(), instance_id.c_str()) != 0) {
      continue;
    }
    if (!SetupDiCallClassInstaller(DIF_REMOVE, set.Get(), &device)) removed_all = false;
  }
  return removed_all;
}

bool SetValue(const std::string& instance_id, const std::string& name, uint32_t value) {
  const UniqueDeviceKey key = OpenParameters(instance_id);
  if (!key) return false;
  const DWORD data = value;
  return RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data) == ERROR_SUCCESS;
}

std::optional<uint32_t> Value(const std::string& instance_id, const std::string& name) {
  const UniqueDeviceKey key = OpenParameters(instance_id);
  if (!key) return std::nullopt;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data) {
    return std::nullopt;
  }
  return data;
}

bool ClearValue(const std::string& instance_id, const std::string& name) {
  const UniqueDeviceKey key = OpenParameters(instance_id);
  if (!key) return false;
  const LONG result = RegDeleteValueA(key.Get(), name.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace cellwarden::battery::wine_battery
