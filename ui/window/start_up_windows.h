// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace cellwarden::ui {

// What the show command the program was started with asks of the main window.
enum class StartUpShow { kNormal, kMaximized, kToTray };

// From the show-window value of the start-up information when it carries one. A shortcut set to
// run minimised passes SW_SHOWMINNOACTIVE.
StartUpShow StartUpShowFrom(const STARTUPINFOA& start_up);

// This process's start-up show command.
StartUpShow ProcessStartUpShow();

}  // namespace cellwarden::ui
