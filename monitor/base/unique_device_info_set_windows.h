// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h, whose types it builds on.
#include <setupapi.h>

#include "monitor/base/unique_handle_windows.h"

namespace cellwarden {

// A device information set (SetupDiGetClassDevs, SetupDiCreateDeviceInfoList), which those
// calls give as INVALID_HANDLE_VALUE for a failure. Apart from the other handles so that only
// its users need the SetupAPI.
using UniqueDeviceInfoSet =
    UniqueHandle<HDEVINFO, &SetupDiDestroyDeviceInfoList, &InvalidHandleValue<HDEVINFO>>;

}  // namespace cellwarden
