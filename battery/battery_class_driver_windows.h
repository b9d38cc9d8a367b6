// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "battery/battery_driver.h"

namespace cellwarden::battery {

// A reading reads through the bays' kept handles; they are listed anew when a change of the
// interfaces is announced, or, where none can be, at every this many readings (once a minute at
// a reading every five seconds).
inline constexpr int kReadingsPerListing = 12;

// What makes the kept bays be listed anew, besides a walk over them that doubts them.
enum class InterfaceWatch {
  kAnnouncedOrCounted,  // the system's announcements, or the count where they cannot be had
  kCounted,             // the count alone
  kAnnouncedOnly,       // the announcements alone: none without them
};

std::unique_ptr<BatteryDriver> CreateBatteryClassDriver(InterfaceWatch watch);

}  // namespace cellwarden::battery
