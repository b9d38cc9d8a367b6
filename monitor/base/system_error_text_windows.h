// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace cellwarden {

// The system's own text for an error code of GetLastError, as the user would see it elsewhere,
// without the line break it ends in; empty when the system has no text for the code.
std::string SystemErrorText(DWORD code);

}  // namespace cellwarden
