// SPDX-License-Identifier: MIT
#include "ui/form/usage.h"

namespace cellwarden::ui {

std::optional<std::string> TextAskedFor(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help" || arguments[0] == "-h") return UsageText();
  if (arguments[0] == "--version") return VersionText();
  return std::nullopt;
}

std::string UsageText() {
  return R"(Usage: cellwarden [THRESHOLD MESSAGE SOUND HIBERNATE FORCE]
       cellwarden --help | --version

Guards the laptop battery against deep discharge: reads its voltage every 5 s,
shows it in a small window and, at the first reading below THRESHOLD, raises
its alarm once.

Arguments, all five or none (with any other number all are ignored):
  THRESHOLD  the minimum voltage in mV; default 9300; 0 never raises the alarm
  MESSAGE    1 shows the warning message at the alarm; default 1 without
             arguments, 0 with five
  SOUND      1 beeps at the alarm; default 0
  HIBERNATE  1 asks the system to hibernate at the alarm; default 0; it clears
             MESSAGE: the alarm then hibernates without a message
  FORCE      1 beeps at full speaker volume and forces the hibernation;
             default 0
Wrong arguments are never reported: a threshold that is no whole number of mV,
or a negative one, is 9300, and an option other than 1 is off.

Choosing the threshold: about 3100 mV for each cell in series, so
  6200 for 2 cells (8.4 V when full), 9300 for 3 cells (12.6 V),
  12400 for 4 cells (16.8 V);
or the battery's own empty voltage, which this prints in microvolts:
  cat /sys/class/power_supply/BAT*/voltage_min_design

The log: check "log" in the window and press "actualize"; every reading then
goes to vvf.txt in the folder the program was started in. cellwarden-plot
draws it.

One guard runs per login session: a later start hands its arguments to the
running one. cellwarden-autostart starts the guard at every login.
See cellwarden(1).
)";
}

std::string VersionText() { return "cellwarden " CELLWARDEN_VERSION "\n"; }

}  // namespace cellwarden::ui
