// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "alarm/power_management.h"
#include "monitor/base/system_error_text_windows.h"

namespace cellwarden::alarm {
namespace {

using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force,
                                                 BOOLEAN wake_events_disabled);

constexpr const char* kLibrary = "POWRPROF.dll";

BOOLEAN AsBoolean(bool value) { return value ? TRUE : FALSE; }

// `what` went wrong, with what the system says about the calling thread's last error.
void Fail(const char* what, std::string& failure) {
  failure = what;
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return;
  const std::string text = SystemErrorText(code);
  if (text.empty()) return;
  failure += ": " + text;
}

class PowrprofPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState(std::string& failure) override {
    HMODULE module = GetModuleHandleA(kLibrary);
    // Loaded for good: the entry point is kept for the monitor's life.
    if (module == nullptr) module = LoadLibraryA(kLibrary);
    if (module == nullptr) {
      Fail("POWRPROF.dll could not be loaded", failure);
      return {};
    }
    const FARPROC address = GetProcAddress(module, "SetSuspendState");
    if (address == nullptr) {
      Fail("POWRPROF.dll has no SetSuspendState", failure);
      return {};
    }
    const auto entry = reinterpret_cast<SetSuspendStateFunction>(reinterpret_cast<void*>(address));
    return [entry](bool hibernate, bool force, bool wake_events_disabled, std::string& refused) {
      SetLastError(ERROR_SUCCESS);  // a refusal without a reason must not show an older one
      if (entry(AsBoolean(hibernate), AsBoolean(force), AsBoolean(wake_events_disabled)) != 0) {
        return true;
      }
      Fail("SetSuspendState refused", refused);
      return false;
    };
  }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<PowrprofPowerManagement>();
}

}  // namespace cellwarden::alarm
