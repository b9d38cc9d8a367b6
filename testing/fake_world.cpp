// SPDX-License-Identifier: MIT
#include "testing/fake_world.h"

#include <chrono>

namespace cellwarden::testing {

FakeWorld::FakeWorld() = default;

MonitorServices FakeWorld::Services() const {
  return MonitorServices{battery, clock,       pauser, ui,  regional,
                         sound,   message_box, power,  log, journal};
}

MonitorDisplay FakeWorld::Display() {
  return MonitorDisplay{&current, &label5, &timeleft, &button2};
}

void FakeWorld::RunUntilEnded(const Frettchen& monitor) {
  ui->WaitServingHandOvers([&monitor] { return monitor.Ended(); }, std::chrono::milliseconds(5));
}

}  // namespace cellwarden::testing
