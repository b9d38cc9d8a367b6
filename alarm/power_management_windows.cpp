#include <windows.h>

#include <string>

#include "alarm/hibernation.h"

namespace cellwarden::alarm {
namespace {

using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force,
                                                 BOOLEAN wake_events_disabled);

constexpr const char* kLibrary = "POWRPROF.dll";

BOOLEAN AsBoolean(bool value) { return value ? TRUE : FALSE; }

// What the system says about the calling thread's last error; empty when it has none.
std::string LastErrorText() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return {};
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

std::string WithReason(std::string what) {
  const std::string reason = LastErrorText();
  return reason.empty() ? what : what + ": " + reason;
}

class PowrprofPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState(std::string& failure) override {
    HMODULE module = GetModuleHandleA(kLibrary);
    // Loaded for good: the entry point is kept for the monitor's life.
    if (module == nullptr) module = LoadLibraryA(kLibrary);
    if (module == nullptr) {
      failure = WithReason("POWRPROF.dll could not be loaded");
      return {};
    }
    const FARPROC address = GetProcAddress(module, "SetSuspendState");
    if (address == nullptr) {
      failure = WithReason("POWRPROF.dll has no SetSuspendState");
      return {};
    }
    const auto entry = reinterpret_cast<SetSuspendStateFunction>(reinterpret_cast<void*>(address));
    return [entry](bool hibernate, bool force, bool wake_events_disabled, std::string& refused) {
      SetLastError(ERROR_SUCCESS);  // a refusal without a reason must not show an older one
      if (entry(AsBoolean(hibernate), AsBoolean(force), AsBoolean(wake_events_disabled)) != 0) {
        return true;
      }
      refused = WithReason("SetSuspendState refused");
      return false;
    };
  }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<PowrprofPowerManagement>();
}

}  // namespace cellwarden::alarm
