// SPDX-License-Identifier: MIT
#include "battery/battery_kept_bays_windows.h"

#include <utility>

#include "battery/battery_class_windows.h"

namespace cellwarden::battery {

// Lets successive readings share one listing and its open handles. BatteryPaths lists anew only
// when told to, Open lends a device the kept handle, and the tag queries over it fill the notes
// from which ListingInDoubt decides whether to list again.
void KeptBays::ListAnew() {
  paths_ = PresentBatteryInterfaces();
  handles_ = std::make_unique<UniqueFileHandle[]>(paths_.size());
  listed_ = true;
}

std::optional<HANDLE> KeptBays::Opened(const std::string& path) {
  for (size_t bay = 0; bay < paths_.size(); ++bay) {
    if (paths_[bay] != path) continue;
    // A bay that did not open is tried again at the next reading that reaches it, as a listing
    // would.
    if (!handles_[bay]) handles_[bay] = OpenBay(path);
    return handles_[bay].Get();
  }
  return std::nullopt;
}

std::vector<std::string> KeptBaysReading::BatteryPaths() {
  if (list_now_) {
    bays_.ListAnew();
    list_now_ = false;
    listed_here_ = true;
  }
  return bays_.Paths();
}

std::unique_ptr<BatteryDevice> KeptBaysReading::Open(const std::string& path) {
  const std::optional<HANDLE> kept = bays_.Opened(path);
  if (!kept) {
    UniqueFileHandle handle = OpenBay(path);
    if (!handle) return nullptr;
    return std::make_unique<BatteryClassDevice>(std::move(handle));
  }
  if (*kept == INVALID_HANDLE_VALUE) return nullptr;
  // The device only borrows this handle, which ListAnew closes, so it must be gone before the next
  // listing.
  return std::make_unique<BatteryClassDevice>(*kept, walk_);
}

bool KeptBaysReading::ListingInDoubt() {
  // A listing made within this reading is never doubted, so the walk is repeated at most once.
  const bool doubt = !listed_here_ && (!walk_.answered || walk_.device_gone);
  walk_ = {};
  list_now_ = doubt;
  return doubt;
}

}  // namespace cellwarden::battery
