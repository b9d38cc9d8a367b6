// SPDX-License-Identifier: MIT
#include "battery/power_supply_driver_linux.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battery/power_supply_directory_linux.h"
#include "battery/power_supply_look_linux.h"

namespace cellwarden::battery {
namespace {

std::optional<uint32_t> TagOf(const AttributeReader& read) {
  if (!IsSystemBattery(read)) return std::nullopt;
  return BatteryTag(read);
}

// A battery exchanged since the tag was read is not answered for under the old tag.
bool Holds(const AttributeReader& read, uint32_t tag) {
  return IsSystemBattery(read) && BatteryTag(read) == tag;
}

BatteryStatus StatusOf(const AttributeReader& read, PowerSupplyLook& look) {
  const bool external = IsCharging(read) || look.ExternalSupplyOnline();
  return BatteryStatus{BatteryVoltage(read),
                       external ? PowerSource::kExternal : PowerSource::kBattery};
}

// A device for a caller that keeps it: every query reads the battery, and the class for its
// chargers, anew.
class PowerSupplyDevice final : public BatteryDevice {
 public:
  PowerSupplyDevice(UniqueFd directory, std::string root)
      : directory_(std::move(directory)), root_(std::move(root)) {}

  std::optional<uint32_t> QueryTag() override {
    SupplyAttributes battery(directory_.Get());
    return TagOf(battery.Reader());
  }

  std::optional<BatteryStatus> QueryStatus(uint32_t tag) override {
    SupplyAttributes battery(directory_.Get());
    if (!Holds(battery.Reader(), tag)) return std::nullopt;
    PowerSupplyLook chargers(root_);
    return StatusOf(battery.Reader(), chargers);
  }

  std::optional<BatteryInformation> QueryInformation(uint32_t tag) override {
    SupplyAttributes battery(directory_.Get());
    if (!Holds(battery.Reader(), tag)) return std::nullopt;
    return BatteryCapacities(battery.Reader());
  }

 private:
  UniqueFd directory_;
  const std::string root_;  // the class the battery belongs to, where its chargers are
};

std::unique_ptr<BatteryDevice> OpenAnew(const std::string& path, const std::string& root) {
  UniqueFd directory = OpenDirectory(path);
  if (!directory.Valid()) return nullptr;
  return std::make_unique<PowerSupplyDevice>(std::move(directory), root);
}

// A battery as one reading sees it: its tag, status and information answer from the reading's
// look, so that they share every attribute they need. Another battery cannot come between its
// tag and its queries, which read the very same attributes, so the tag is the reading's own and
// the battery's identity (serial number, model, manufacturer) is not read for it.
class LookedBattery final : public BatteryDevice {
 public:
  static constexpr uint32_t kThisReadingsTag = 1;

  LookedBattery(std::shared_ptr<PowerSupplyLook> look, PowerSupplyLook::Supply& battery)
      : look_(std::move(look)), battery_(battery) {}

  std::optional<uint32_t> QueryTag() override {
    if (!IsSystemBattery(battery_.attributes.Reader())) return std::nullopt;
    return kThisReadingsTag;
  }

  std::optional<BatteryStatus> QueryStatus(uint32_t tag) override {
    if (!AnswersFor(tag)) return std::nullopt;
    return StatusOf(battery_.attributes.Reader(), *look_);
  }

  std::optional<BatteryInformation> QueryInformation(uint32_t tag) override {
    if (!AnswersFor(tag)) return std::nullopt;
    return BatteryCapacities(battery_.attributes.Reader());
  }

 private:
  bool AnswersFor(uint32_t tag) {
    return tag == kThisReadingsTag && IsSystemBattery(battery_.attributes.Reader());
  }

  const std::shared_ptr<PowerSupplyLook> look_;
  PowerSupplyLook::Supply& battery_;  // one of look_'s
};

// One reading's view of the class: listed once, each attribute read once, and the batteries it
// lists opened on the directories that the listing opened.
class PowerSupplyReading final : public BatteryDriver {
 public:
  PowerSupplyReading(std::string root, KeptPowerSupplyClass* kept)
      : look_(std::make_shared<PowerSupplyLook>(std::move(root), kept)) {}

  std::vector<std::string> BatteryPaths() override {
    std::vector<std::string> paths;
    for (PowerSupplyLook::Supply& supply : look_->Supplies()) {
      if (IsSystemBattery(supply.attributes.Reader())) paths.push_back(look_->PathOf(supply));
    }
    return paths;
  }

  std::unique_ptr<BatteryDevice> Open(const std::string& path) override {
    for (PowerSupplyLook::Supply& supply : look_->Supplies()) {
      if (look_->IsPathOf(supply, path)) return std::make_unique<LookedBattery>(look_, supply);
    }
    return OpenAnew(path, look_->Root());
  }

 private:
  const std::shared_ptr<PowerSupplyLook> look_;
};

}  // namespace

PowerSupplyDriver::PowerSupplyDriver(std::string root, KeptDescriptors kept)
    : root_(std::move(root)), keepable_(kept == KeptDescriptors::kWhereTheyReadTrue) {}

std::vector<std::string> PowerSupplyDriver::BatteryPaths() {
  return PowerSupplyReading(root_, nullptr).BatteryPaths();
}

std::unique_ptr<BatteryDevice> PowerSupplyDriver::Open(const std::string& path) {
  return OpenAnew(path, root_);
}

void PowerSupplyDriver::InOneReading(const std::function<void(BatteryDriver& view)>& reading) {
  // Never waits for the lock: the reading that holds it may be one that hangs in the driver.
  const std::unique_lock lock(kept_mutex_, std::try_to_lock);
  PowerSupplyReading view(root_, lock.owns_lock() ? KeptClass() : nullptr);
  reading(view);
}

KeptPowerSupplyClass* PowerSupplyDriver::KeptClass() {
  if (kept_ && kept_->Changed()) kept_.reset();
  if (!kept_ && keepable_) kept_ = KeptPowerSupplyClass::Open(root_, keepable_);
  return kept_.get();
}

}  // namespace cellwarden::battery
