// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace cellwarden {

// What a monitor is started with; fixed for its life.
struct MonitorSettings {
  int32_t threshold_mv = 9300;  // the alarm fires on the first reading strictly below it
  bool message = false;         // show the warning at the alarm
  bool sound = false;           // beep at the alarm
  bool hibernate = false;       // ask the system to hibernate at the alarm
  bool force = false;           // full-volume beep and forced hibernation
  bool log = false;             // write every reading to the voltage log
};

}  // namespace cellwarden
