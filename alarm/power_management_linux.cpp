// SPDX-License-Identifier: MIT
#include <systemd/sd-bus.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

#include "alarm/power_management.h"

namespace cellwarden::alarm {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// Without it a privileged caller overrides every inhibitor; with it inhibitors are honoured.
constexpr uint64_t kRootChecksInhibitors = uint64_t{1} << 0;

// The alarm has about ten seconds from the drop to the request: a local bus that has not let us
// in after one is not going to, and logind answers a sleep request once it has queued the job.
// sd-bus alone would wait 25 s for each call and longer for the connection.
constexpr std::chrono::microseconds kConnectTimeout = std::chrono::seconds(1);
constexpr std::chrono::microseconds kCallTimeout = std::chrono::seconds(5);

struct BusCloser {
  // Not flushed: the requests have had their answers, and a stalled bus must not hold the
  // thread that lets go of it.
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::shared_ptr<sd_bus>;

struct BusError {
  sd_bus_error error{};  // all zero, as SD_BUS_ERROR_NULL has it
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error); }
};

std::string ErrnoText(int negative_errno) {
  return std::generic_category().message(-negative_errno);
}

// Drives the connection until the bus has greeted us or the time is up.
int AwaitReady(sd_bus* bus, std::chrono::microseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const int r = sd_bus_is_ready(bus); r != 0) return r < 0 ? r : 0;
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return r;
    if (r > 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -ETIMEDOUT;
    if (const int w = sd_bus_wait(bus, static_cast<uint64_t>(left.count())); w < 0) return w;
  }
}

Bus ConnectSystemBus(std::string& failure) {
  sd_bus* raw = nullptr;
  if (const int r = sd_bus_open_system(&raw); r < 0) {
    failure = "system bus: " + ErrnoText(r);
    return {};
  }
  Bus bus(raw, BusCloser{});
  if (const int r = AwaitReady(raw, kConnectTimeout); r < 0) {
    failure = "system bus: " + ErrnoText(r);
    return {};
  }
  sd_bus_set_method_call_timeout(raw, static_cast<uint64_t>(kCallTimeout.count()));
  return bus;
}

std::string CallFailure(const sd_bus_error& error, int r) {
  if (error.message != nullptr && *error.message != '\0')
    return std::string("logind: ") + error.message;
  if (error.name != nullptr) return std::string("logind: ") + error.name;
  return "logind: " + ErrnoText(r);
}

// logind's sleep requests; forcing means that inhibitors are ignored, which logind grants to
// privileged callers. It has no notion of wake events, so that wish cannot be passed on.
bool RequestSleep(sd_bus* bus, bool hibernate, bool force, std::string& failure) {
  const uint64_t flags = force ? 0 : kRootChecksInhibitors;
  BusError with_flags;
  const int r = sd_bus_call_method(bus, kLogind, kManagerPath, kManager,
                                   hibernate ? "HibernateWithFlags" : "SuspendWithFlags",
                                   &with_flags.error, nullptr, "t", flags);
  if (r >= 0) return true;
  if (!sd_bus_error_has_name(&with_flags.error, SD_BUS_ERROR_UNKNOWN_METHOD)) {
    failure = CallFailure(with_flags.error, r);
    return false;
  }
  // A logind older than the flags: the plain call, which lets privileged callers override.
  BusError plain;
  const int interactive = 0;  // nobody is there to type a password when the battery runs out
  const int p =
      sd_bus_call_method(bus, kLogind, kManagerPath, kManager, hibernate ? "Hibernate" : "Suspend",
                         &plain.error, nullptr, "b", interactive);
  if (p >= 0) return true;
  failure = CallFailure(plain.error, p);
  return false;
}

class LogindPowerManagement final : public PowerManagement {
 public:
  SuspendEntry LookUpSetSuspendState(std::string& failure) override {
    const Bus bus = ConnectSystemBus(failure);
    if (!bus) return {};
    return [bus](bool hibernate, bool force, bool, std::string& request_failure) {
      return RequestSleep(bus.get(), hibernate, force, request_failure);
    };
  }
};

}  // namespace

std::unique_ptr<PowerManagement> PowerManagement::Create() {
  return std::make_unique<LogindPowerManagement>();
}

}  // namespace cellwarden::alarm
