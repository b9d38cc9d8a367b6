// SPDX-License-Identifier: MIT
// The logind backend against python-dbusmock's logind template on a private system bus
// (tools/with-mock-logind.sh).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>

#include "alarm/hibernation.h"
#include "alarm/power_management.h"

namespace cellwarden::alarm {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// One argument of a recorded call as text: "t 1", "b false".
std::string ReadArgument(sd_bus_message* m) {
  char type = 0;
  const char* contents = nullptr;
  sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, nullptr);
  sd_bus_message_peek_type(m, &type, &contents);
  std::string text;
  if (type == SD_BUS_TYPE_UINT64) {
    uint64_t value = 0;
    sd_bus_message_read_basic(m, type, &value);
    text = "t " + std::to_string(value);
  } else if (type == SD_BUS_TYPE_BOOLEAN) {
    int value = 0;
    sd_bus_message_read_basic(m, type, &value);
    text = value ? "b true" : "b false";
  } else {
    sd_bus_message_skip(m, nullptr);
    text = std::string(1, type) + " ?";
  }
  sd_bus_message_exit_container(m);
  return text;
}

class LogindRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CELLWARDEN_LOGIND_RIG") == nullptr) {
      GTEST_SKIP() << "no mock logind: run through tools/with-mock-logind.sh";
    }
    sd_bus* raw = nullptr;
    ASSERT_GE(sd_bus_open_system(&raw), 0);
    bus_.reset(raw);
    ASSERT_GE(CallMock("ClearCalls", nullptr), 0);
  }

  // What the mock's HibernateWithFlags does; empty code accepts the request.
  void SetHibernateWithFlags(const char* code) {
    ASSERT_GE(sd_bus_call_method(bus_.get(), kLogind, kPath, kMock, "AddMethod", nullptr, nullptr,
                                 "sssss", "org.freedesktop.login1.Manager", "HibernateWithFlags",
                                 "t", "", code),
              0);
  }

  // The calls the mock saw: "HibernateWithFlags t 1".
  std::vector<std::string> Calls() {
    sd_bus_message* raw = nullptr;
    EXPECT_GE(CallMock("GetCalls", &raw), 0);
    const Message reply(raw);
    std::vector<std::string> calls;
    sd_bus_message_enter_container(raw, SD_BUS_TYPE_ARRAY, "(tsav)");
    while (sd_bus_message_enter_container(raw, SD_BUS_TYPE_STRUCT, "tsav") > 0) {
      uint64_t stamp = 0;
      const char* method = nullptr;
      sd_bus_message_read(raw, "ts", &stamp, &method);
      std::string call = method;
      sd_bus_message_enter_container(raw, SD_BUS_TYPE_ARRAY, "v");
      while (!sd_bus_message_at_end(raw, false)) call += " " + ReadArgument(raw);
      sd_bus_message_exit_container(raw);
      sd_bus_message_exit_container(raw);
      calls.push_back(call);
    }
    return calls;
  }

 private:
  int CallMock(const char* method, sd_bus_message** reply) {
    return sd_bus_call_method(bus_.get(), kLogind, kPath, kMock, method, nullptr, reply, "");
  }

  std::unique_ptr<sd_bus, BusCloser> bus_;
};

struct LogindCase {
  const char* name;
  const char* hibernate_with_flags;  // the mock's code for it
  bool force;
  bool accepted;
  std::vector<std::string> calls;
};

void PrintTo(const LogindCase& c, std::ostream* os) { *os << c.name; }

class LogindRigRequestTest : public LogindRigTest,
                             public ::testing::WithParamInterface<LogindCase> {};

TEST_P(LogindRigRequestTest, AsksLogindToHibernateAndReportsTheAnswer) {
  const LogindCase& c = GetParam();
  SetHibernateWithFlags(c.hibernate_with_flags);
  const std::unique_ptr<PowerManagement> power = PowerManagement::Create();
  Hibernation hibernation(*power);

  EXPECT_EQ(hibernation.RequestHibernate(true, c.force, false), c.accepted);
  EXPECT_EQ(Calls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(Requests, LogindRigRequestTest,
                         ::testing::Values(
                             // Forced: no flags, so a privileged caller passes every inhibitor.
                             LogindCase{"forced", "", true, true, {"HibernateWithFlags t 0"}},
                             LogindCase{"notForced", "", false, true, {"HibernateWithFlags t 1"}},
                             LogindCase{"refused",
                                        "raise dbus.exceptions.DBusException('inhibited', "
                                        "name='org.freedesktop.DBus.Error.AccessDenied')",
                                        false,
                                        false,
                                        {"HibernateWithFlags t 1"}},
                             LogindCase{"logindWithoutFlags",
                                        "raise dbus.exceptions.DBusException('no such method', "
                                        "name='org.freedesktop.DBus.Error.UnknownMethod')",
                                        true,
                                        true,
                                        {"HibernateWithFlags t 0", "Hibernate b false"}}),
                         [](const ::testing::TestParamInfo<LogindCase>& case_info) {
                           return case_info.param.name;
                         });

TEST(LogindWithoutBusTest, FindsNoEntryPointAndMakesNoRequest) {
  const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string saved = previous ? previous : "";
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/cellwarden-no-bus", 1);
  const std::unique_ptr<PowerManagement> power = PowerManagement::Create();
  Hibernation hibernation(*power);

  std::string failure;
  EXPECT_FALSE(power->LookUpSetSuspendState(failure));
  EXPECT_EQ(failure, "system bus: No such file or directory");
  EXPECT_FALSE(hibernation.RequestHibernate(true, true, false));

  if (previous) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
}

}  // namespace
}  // namespace cellwarden::alarm
