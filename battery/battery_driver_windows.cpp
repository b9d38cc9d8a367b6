// SPDX-License-Identifier: MIT
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "battery/battery_class_driver_windows.h"
#include "battery/battery_class_windows.h"
#include "battery/battery_interface_changes_windows.h"
#include "battery/battery_kept_bays_windows.h"

namespace cellwarden::battery {
namespace {

class BatteryClassDriver final : public BatteryDriver {
 public:
  explicit BatteryClassDriver(InterfaceWatch watch) : watch_(watch) {
    if (watch != InterfaceWatch::kCounted) changes_.emplace();
  }

  std::vector<std::string> BatteryPaths() override { return PresentBatteryInterfaces(); }

  std::unique_ptr<BatteryDevice> Open(const std::string& path) override {
    UniqueFileHandle handle = OpenBay(path);
    if (!handle) return nullptr;
    return std::make_unique<BatteryClassDevice>(std::move(handle));
  }

  void InOneReading(const std::function<void(BatteryDriver& view)>& reading) override {
    // Never waits for the lock: the reading that holds it may be one that hangs in the driver.
    // A reading that meets another lists and opens for itself, as each did before any was kept.
    const std::unique_lock lock(kept_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      reading(*this);
      return;
    }
    KeptBaysReading view(kept_, ListFirst());
    reading(view);
    readings_since_listing_ = view.Listed() ? 0 : readings_since_listing_ + 1;
  }

 private:
  // With the lock held.
  bool ListFirst() {
    // Taken at every reading, so that the first, which lists anyway, takes what came before it.
    const bool announced = changes_ && changes_->TakeChange();
    const bool counted = watch_ == InterfaceWatch::kCounted ||
                         (watch_ == InterfaceWatch::kAnnouncedOrCounted && !changes_->Watching());
    return !kept_.Listed() || announced ||
           (counted && readings_since_listing_ + 1 >= kReadingsPerListing);
  }

  const InterfaceWatch watch_;
  std::optional<BatteryInterfaceChanges> changes_;
  std::mutex kept_mutex_;
  KeptBays kept_;
  int readings_since_listing_ = 0;
};

}  // namespace

std::unique_ptr<BatteryDriver> CreateBatteryClassDriver(InterfaceWatch watch) {
  return std::make_unique<BatteryClassDriver>(watch);
}

std::unique_ptr<BatteryDriver> BatteryDriver::Create() {
  return CreateBatteryClassDriver(InterfaceWatch::kAnnouncedOrCounted);
}

}  // namespace cellwarden::battery
