// SPDX-License-Identifier: MIT
// A monitor's failed hibernation on the real logind backend, against python-dbusmock's logind
// template on a private system bus (tools/with-mock-logind.sh), and against buses without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "alarm/power_management.h"
#include "monitor/frettchen.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

extern char** environ;

namespace cellwarden {
namespace {

// Points the system bus somewhere else for the life of the object.
class SystemBusAddress {
 public:
  explicit SystemBusAddress(const std::string& address) {
    const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    had_previous_ = previous != nullptr;
    if (had_previous_) previous_ = previous;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SystemBusAddress() {
    if (had_previous_) {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", previous_.c_str(), 1);
    } else {
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
  }
  SystemBusAddress(const SystemBusAddress&) = delete;
  SystemBusAddress& operator=(const SystemBusAddress&) = delete;

 private:
  bool had_previous_ = false;
  std::string previous_;
};

// A bus of our own on which nobody has taken logind's name.
class EmptyBus {
 public:
  EmptyBus() {
    char pattern[] = "/tmp/cellwarden-empty-bus.XXXXXX";
    directory_ = mkdtemp(pattern);
    socket_ = directory_ + "/bus";
    const std::string address = "--address=unix:path=" + socket_;
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", address.c_str(), nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      pid_ = 0;
      return;
    }
    struct stat info {};
    for (int tries = 0; tries < 100 && stat(socket_.c_str(), &info) != 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // setting up, not timing
    }
  }
  ~EmptyBus() {
    if (pid_ != 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unlink(socket_.c_str());
    rmdir(directory_.c_str());
  }
  EmptyBus(const EmptyBus&) = delete;
  EmptyBus& operator=(const EmptyBus&) = delete;

  std::string Address() const { return "unix:path=" + socket_; }
  // The daemon stops answering; the kernel still takes connections on its socket.
  void Freeze() const { kill(pid_, SIGSTOP); }

 private:
  std::string directory_;
  std::string socket_;
  pid_t pid_ = 0;
};

// Runs a hibernating monitor on a battery below its threshold, with the real power management.
std::vector<std::string> AlarmCalls() {
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {9000}; });
  MonitorServices services = world.Services();
  services.power = alarm::PowerManagement::Create();
  MonitorSettings settings;
  settings.hibernate = true;
  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);
  EXPECT_THAT(world.button2.History(), ::testing::ElementsAre("start monitoring"));
  return world.calls->Calls();
}

std::string Told(const std::string& reason) {
  return "MessageWithoutWaiting hibernation failed, connect to AC-Power: " + reason;
}

class FrettchenLogindRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CELLWARDEN_LOGIND_RIG") == nullptr) {
      GTEST_SKIP() << "no mock logind: run through tools/with-mock-logind.sh";
    }
  }

  // What the mock's HibernateWithFlags does; empty code accepts the request.
  static void SetHibernateWithFlags(const std::string& code) {
    const std::string command =
        "gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 -m "
        "org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager HibernateWithFlags "
        "t '' \"" +
        code + "\" >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(FrettchenLogindRigTest, AnAcceptedRequestIsNotTold) {
  SetHibernateWithFlags("");
  EXPECT_THAT(AlarmCalls(), ::testing::ElementsAre("Pause 1000"));
}

TEST_F(FrettchenLogindRigTest, ARefusalIsToldInLogindsWords) {
  SetHibernateWithFlags(
      "raise dbus.exceptions.DBusException('Sleep verb \\\"hibernate\\\" not supported', "
      "name='org.freedesktop.login1.SleepVerbNotSupported')");
  EXPECT_THAT(AlarmCalls(), ::testing::ElementsAre("Pause 1000", Told("logind: Sleep verb "
                                                                      "\"hibernate\" not "
                                                                      "supported")));
}

TEST_F(FrettchenLogindRigTest, ALogindThatNeverAnswersIsToldOnceTheCallTimesOut) {
  // The mock sleeps past the call's timeout and then serves the next test again.
  SetHibernateWithFlags("time.sleep(7)");
  EXPECT_THAT(AlarmCalls(),
              ::testing::ElementsAre("Pause 1000", Told("logind: Connection timed out")));
}

TEST(FrettchenWithoutLogindTest, ABusWithoutLogindIsTold) {
  const EmptyBus bus;
  const SystemBusAddress address(bus.Address());
  EXPECT_THAT(AlarmCalls(),
              ::testing::ElementsAre("Pause 1000", Told("logind: The name org.freedesktop.login1 "
                                                        "was not provided by any .service "
                                                        "files")));
}

TEST(FrettchenWithoutLogindTest, ABusThatNeverLetsUsInIsTold) {
  const EmptyBus bus;
  bus.Freeze();
  const SystemBusAddress address(bus.Address());
  EXPECT_THAT(AlarmCalls(),
              ::testing::ElementsAre("Pause 1000", Told("system bus: Connection timed out")));
}

TEST(FrettchenWithoutLogindTest, NoBusIsTold) {
  const SystemBusAddress address("unix:path=/nonexistent/cellwarden-no-bus");
  EXPECT_THAT(AlarmCalls(),
              ::testing::ElementsAre("Pause 1000", Told("system bus: No such file or directory")));
}

}  // namespace
}  // namespace cellwarden
