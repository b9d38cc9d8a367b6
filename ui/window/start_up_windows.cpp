// SPDX-License-Identifier: MIT
#include "ui/window/start_up_windows.h"

namespace cellwarden::ui {

StartUpShow StartUpShowFrom(const STARTUPINFOA& start_up) {
  if ((start_up.dwFlags & STARTF_USESHOWWINDOW) == 0) return StartUpShow::kNormal;
  switch (start_up.wShowWindow) {
    case SW_SHOWMAXIMIZED:
      return StartUpShow::kMaximized;
    case SW_SHOWMINNOACTIVE:
      return StartUpShow::kToTray;
    default:
      return StartUpShow::kNormal;
  }
}

StartUpShow ProcessStartUpShow() {
  STARTUPINFOA start_up{};
  start_up.cb = sizeof(start_up);
  GetStartupInfoA(&start_up);
  return StartUpShowFrom(start_up);
}

}  // namespace cellwarden::ui
