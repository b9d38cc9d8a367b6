// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace cellwarden {
struct MonitorServices;
class UiThread;
namespace alarm {
class MessageBoxService;
}  // namespace alarm
}  // namespace cellwarden

namespace cellwarden::ui {

// What the real program's monitors work with: the platform's battery, clock, sound, power
// management, journal and log, under the regional settings read now, beside the toolkit's UI
// thread and alarm message boxes. The window waits on the same pauser and shows its texts under
// the same regional settings.
MonitorServices MakeProgramServices(std::shared_ptr<UiThread> ui,
                                    std::shared_ptr<alarm::MessageBoxService> alarm_boxes);

}  // namespace cellwarden::ui
