#include <windows.h>

#include "alarm/hibernation.h"

namespace cellwarden::alarm {
namespace {

using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force,
                                                 BOOLEAN wake_events_disabled);

constexpr const char* kLibrary = "POWRPROF.dll";

BOOLEAN AsBoolean(bool value) { return value ? TRUE : FALSE; }

class PowrprofPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState() override {
    HMODULE module = GetModuleHandleA(kLibrary);
    // Loaded for good: the entry point is kept for the monitor's life.
    if (module == nullptr) module = LoadLibraryA(kLibrary);
    if (module == nullptr) return {};
    const FARPROC address = GetProcAddress(module, "SetSuspendState");
    if (address == nullptr) return {};
    const auto entry = reinterpret_cast<SetSuspendStateFunction>(reinterpret_cast<void*>(address));
    return [entry](bool hibernate, bool force, bool wake_events_disabled) {
      return entry(AsBoolean(hibernate), AsBoolean(force), AsBoolean(wake_events_disabled)) != 0;
    };
  }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<PowrprofPowerManagement>();
}

}  // namespace cellwarden::alarm
