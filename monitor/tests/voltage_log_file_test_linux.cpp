// The log on real Linux file systems: locks, a read-only and a full file system.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "monitor/frettchen.h"
#include "monitor/tests/log_directory.h"
#include "monitor/voltage_log_file.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using testing::LogDirectory;
using testing::ReadFile;

constexpr double kSecond = 1.0 / 86400;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct LockCase {
  const char* name;
  int other_lock;
  bool append_works;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class VoltageLogLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(VoltageLogLockTest, OthersMayReadAlongButNotWrite) {
  const LockCase& c = GetParam();
  LogDirectory directory;
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());
  log.StartVoltageLog("12000");
  const Descriptor other(::open("vvf.txt", O_RDONLY));
  ASSERT_EQ(::flock(other.get(), c.other_lock | LOCK_NB), 0);

  if (c.append_works) {
    log.AppendVoltageLog(5 * kSecond, "11990");
    EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 12000\r\n00:00:05 11990\r\n");
  } else {
    EXPECT_THROW(log.AppendVoltageLog(5 * kSecond, "11990"), std::system_error);
    EXPECT_THROW(log.StartVoltageLog("11990"), std::system_error);
    EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 12000\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, VoltageLogLockTest,
                         ::testing::Values(LockCase{"reader", LOCK_SH, true},
                                           LockCase{"writer", LOCK_EX, false}),
                         [](const ::testing::TestParamInfo<LockCase>& case_info) {
                           return case_info.param.name;
                         });

// A small tmpfs of its own, made the current directory; skips the test where nothing can be
// mounted.
class TmpfsDirectory {
 public:
  TmpfsDirectory() : mount_point_(outer_.path() / "fs") {
    std::filesystem::create_directory(mount_point_);
    mounted_ = ::mount("cellwarden-test", mount_point_.c_str(), "tmpfs", 0, "size=8k") == 0;
    if (mounted_) std::filesystem::current_path(mount_point_);
  }
  ~TmpfsDirectory() {
    if (!mounted_) return;
    std::filesystem::current_path(outer_.path());
    ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
  TmpfsDirectory(const TmpfsDirectory&) = delete;
  TmpfsDirectory& operator=(const TmpfsDirectory&) = delete;

  bool mounted() const { return mounted_; }

  bool MakeReadOnly() {
    return ::mount(nullptr, mount_point_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Takes every free block with another file, also the one the log's last line sits in.
  void Fill() {
    std::filesystem::resize_file("vvf.txt", 0);
    FillFreeBlocks();
  }

  void FillFreeBlocks() {
    const Descriptor filler(::open("filler", O_WRONLY | O_CREAT, 0644));
    const std::string block(1024, 'f');
    while (::write(filler.get(), block.data(), block.size()) > 0) {
    }
  }

 private:
  LogDirectory outer_;
  std::filesystem::path mount_point_;
  bool mounted_ = false;
};

TEST(VoltageLogOnAFullDiskTest, ALineThatFitsOnlyInPartLeavesTheLogAsItWas) {
  TmpfsDirectory directory;
  if (!directory.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
  struct statvfs file_system {};
  ASSERT_EQ(::statvfs(".", &file_system), 0);
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());
  // Lines of 15 bytes up to the end of the log's first block, with less than a line left free.
  log.StartVoltageLog("9999");
  while (std::filesystem::file_size("vvf.txt") + 15 <= file_system.f_bsize) {
    log.AppendVoltageLog(5 * kSecond, "9999");
  }
  const std::string before = ReadFile("vvf.txt");
  directory.FillFreeBlocks();

  try {
    log.AppendVoltageLog(10 * kSecond, "9998");
    FAIL() << "the line went into the full file system";
  } catch (const std::system_error& failure) {
    EXPECT_EQ(failure.code().value(), ENOSPC);
  }
  const std::string after = ReadFile("vvf.txt");
  EXPECT_TRUE(after == before) << "the log lost or gained its end; it ends in \""
                               << after.substr(after.size() - std::min<size_t>(after.size(), 20))
                               << "\"";
}

struct FileSystemCase {
  const char* name;
  int failing_from_pause;  // 0: the first line already fails
  void (*spoil)(TmpfsDirectory&);
  int error;
};

void PrintTo(const FileSystemCase& c, std::ostream* os) { *os << c.name; }

class MonitorOnABadFileSystemTest : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(MonitorOnABadFileSystemTest, StopsLoggingAndStillRaisesTheAlarm) {
  const FileSystemCase& c = GetParam();
  TmpfsDirectory directory;
  if (!directory.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
  if (c.failing_from_pause == 0) c.spoil(directory);
  testing::FakeWorld world;
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {12000, 11000, 10000, 9000}; });
  world.pauser->SetHook([&](int number, int32_t) {
    if (number == c.failing_from_pause) c.spoil(directory);
  });
  MonitorServices services = world.Services();
  services.log = std::make_shared<FileVoltageLog>(world.regional);
  MonitorSettings settings;
  settings.log = settings.message = settings.hibernate = true;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);

  const std::string told = "MessageWithoutWaiting vvf.txt could not be written, logging stopped: " +
                           std::generic_category().message(c.error);
  const auto calls = world.calls->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), told), 1);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_THAT(
      std::vector<std::string>(calls.end() - 4, calls.end()),
      ::testing::ElementsAre("Pause 1000",
                             "Message connect immediately to AC-Power or battery will be damaged",
                             "LookUpSetSuspendState", "Hibernate 1 0 0"));
  EXPECT_THAT(world.current.History(), ::testing::ElementsAre("12000", "11000", "10000", "9000"));
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, MonitorOnABadFileSystemTest,
    ::testing::Values(
        FileSystemCase{"readOnlyFromTheStart", 0,
                       [](TmpfsDirectory& d) { ASSERT_TRUE(d.MakeReadOnly()); }, EROFS},
        FileSystemCase{"fullAtALaterReading", 1, [](TmpfsDirectory& d) { d.Fill(); }, ENOSPC}),
    [](const ::testing::TestParamInfo<FileSystemCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
