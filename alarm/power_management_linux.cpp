#include "alarm/hibernation.h"

namespace cellwarden::alarm {
namespace {

// Placeholder until the platform's power management is reached: no entry point.
class NoPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState() override { return {}; }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<NoPowerManagement>();
}

}  // namespace cellwarden::alarm
