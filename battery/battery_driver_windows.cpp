#include "battery/battery_driver.h"

namespace cellwarden::battery {
namespace {

// Placeholder until the platform's battery class is reached: no battery.
class NoBatteryDriver final : public BatteryDriver {
 public:
  std::string FirstBatteryPath() override { return {}; }
  std::unique_ptr<BatteryDevice> Open(const std::string&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<BatteryDriver> BatteryDriver::Create() {
  return std::make_unique<NoBatteryDriver>();
}

}  // namespace cellwarden::battery
