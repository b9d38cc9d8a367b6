#include <systemd/sd-bus.h>

#include <cstdint>

#include "alarm/hibernation.h"

namespace cellwarden::alarm {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// Without it a privileged caller overrides every inhibitor; with it inhibitors are honoured.
constexpr uint64_t kRootChecksInhibitors = uint64_t{1} << 0;

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

struct BusError {
  sd_bus_error error{};  // all zero, as SD_BUS_ERROR_NULL has it
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error); }
};

// logind's sleep requests; forcing means that inhibitors are ignored, which logind grants to
// privileged callers. It has no notion of wake events, so that wish cannot be passed on.
bool RequestSleep(sd_bus* bus, bool hibernate, bool force) {
  const uint64_t flags = force ? 0 : kRootChecksInhibitors;
  BusError with_flags;
  const int r = sd_bus_call_method(bus, kLogind, kManagerPath, kManager,
                                   hibernate ? "HibernateWithFlags" : "SuspendWithFlags",
                                   &with_flags.error, nullptr, "t", flags);
  if (r >= 0) return true;
  if (!sd_bus_error_has_name(&with_flags.error, SD_BUS_ERROR_UNKNOWN_METHOD)) return false;
  // A logind older than the flags: the plain call, which lets privileged callers override.
  BusError plain;
  const int interactive = 0;  // nobody is there to type a password when the battery runs out
  return sd_bus_call_method(bus, kLogind, kManagerPath, kManager,
                            hibernate ? "Hibernate" : "Suspend", &plain.error, nullptr, "b",
                            interactive) >= 0;
}

class LogindPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState() override {
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0) return {};
    const std::shared_ptr<sd_bus> bus(raw, BusCloser{});
    return [bus](bool hibernate, bool force, bool) {
      return RequestSleep(bus.get(), hibernate, force);
    };
  }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<LogindPowerManagement>();
}

}  // namespace cellwarden::alarm
