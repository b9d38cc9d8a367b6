// SPDX-License-Identifier: MIT
// The log on real Linux file systems: locks, what may stand in its place, a read-only and a
// full file system.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>

#include "monitor/base/unique_fd_linux.h"
#include "monitor/frettchen.h"
#include "monitor/log/tests/log_directory.h"
#include "monitor/log/voltage_log_file.h"
#include "testing/fake_world.h"
#include "testing/fakes.h"

namespace cellwarden {
namespace {

using testing::LogDirectory;
using testing::ReadFile;

constexpr double kSecond = 1.0 / 86400;
// The order of lines, boxes and alarm is checked; a disk slow for a moment must not change it.
constexpr std::chrono::hours kWaitForEveryLine{1};

// A monitor with the log in the current directory, the message and hibernation, over four
// readings down to below the threshold; `at_pause` runs at each pause with its number, from 1.
std::shared_ptr<Frettchen> RunMonitorLoggingHere(testing::FakeWorld& world,
                                                 std::function<void(int pause_number)> at_pause) {
  world.battery->Change([](testing::FakeBattery& b) { b.voltages = {12000, 11000, 10000, 9000}; });
  world.pauser->SetHook(
      [at_pause = std::move(at_pause)](int number, int32_t) { at_pause(number); });
  MonitorServices services = world.Services();
  services.log = std::make_shared<FileVoltageLog>(world.regional);
  services.log_patience = kWaitForEveryLine;
  MonitorSettings settings;
  settings.log = settings.message = settings.hibernate = true;

  auto monitor = Frettchen::Create(settings, world.Display(), services);
  world.RunUntilEnded(*monitor);
  return monitor;
}

// Both ends of a pipe, each closed with its owner; neither valid when the pipe failed.
struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

Pipe OpenPipe() {
  int ends[2];
  if (::pipe(ends) < 0) return {};
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Another process that holds the log open, and a lock on it if `lock_command` is not 0, until
// it goes out of scope. A process of its own: a record lock of this one would go with the first
// close of any descriptor of the file here.
class OtherProcess {
 public:
  OtherProcess(int access, int lock_command) {
    Pipe ready = OpenPipe();
    release_ = OpenPipe();
    if (!ready.read_end.Valid() || !release_.read_end.Valid()) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ready.read_end.Reset();
      release_.write_end.Reset();
      const int fd = ::open("vvf.txt", access);
      struct flock whole_file {};
      whole_file.l_type = F_WRLCK;
      whole_file.l_whence = SEEK_SET;
      const char held =
          fd >= 0 && (lock_command == 0 || ::fcntl(fd, lock_command, &whole_file) == 0);
      if (::write(ready.write_end.Get(), &held, 1) == 1) {
        char ignored;
        while (::read(release_.read_end.Get(), &ignored, 1) > 0) {
        }
      }
      ::_exit(0);
    }
    ready.write_end.Reset();
    release_.read_end.Reset();
    char held = 0;
    held_ = ::read(ready.read_end.Get(), &held, 1) == 1 && held;
  }
  ~OtherProcess() {
    release_.write_end.Reset();
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool holds() const { return held_; }

 private:
  Pipe release_;
  pid_t pid_ = -1;
  bool held_ = false;
};

struct OtherCase {
  const char* name;
  int access;
  int lock_command;  // 0: takes no lock
  bool append_works;
};

void PrintTo(const OtherCase& c, std::ostream* os) { *os << c.name; }

class VoltageLogLockTest : public ::testing::TestWithParam<OtherCase> {};

TEST_P(VoltageLogLockTest, OthersMayReadAlongButNotWrite) {
  const OtherCase& c = GetParam();
  LogDirectory directory;
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());
  log.StartVoltageLog("12000");
  const OtherProcess other(c.access, c.lock_command);
  ASSERT_TRUE(other.holds());

  if (c.append_works) {
    log.AppendVoltageLog(5 * kSecond, "11990");
    EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 12000\r\n00:00:05 11990\r\n");
  } else {
    EXPECT_THROW(log.AppendVoltageLog(5 * kSecond, "11990"), std::system_error);
    EXPECT_THROW(log.StartVoltageLog("11990"), std::system_error);
    EXPECT_EQ(ReadFile("vvf.txt"), "00:00:00 12000\r\n");
  }
}

// Both kinds of write lock that other programs take keep the log out.
INSTANTIATE_TEST_SUITE_P(
    Locks, VoltageLogLockTest,
    ::testing::Values(OtherCase{"readerWithoutLock", O_RDONLY, 0, true},
                      OtherCase{"writerWithOpenFileLock", O_WRONLY, F_OFD_SETLK, false},
                      OtherCase{"writerWithRecordLock", O_WRONLY, F_SETLK, false}),
    [](const ::testing::TestParamInfo<OtherCase>& case_info) { return case_info.param.name; });

// What may stand in the log's place in a directory others can write, and what the monitor must
// do: refuse it, leave it as it is, tell why, and go on guarding.
struct PlaceCase {
  const char* name;
  int from_pause;      // 0: there before the first line; 1: replaces the log after it
  int (*put)();        // puts it in place; returns a descriptor to hold open, or -1
  std::string reason;  // the box's reason
  void (*expect_untouched)();
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kVictimBytes = "another user's file\r\n\0\xff";
const std::string kVictim(kVictimBytes, 24);

int LinkToVictim() {
  testing::WriteFile("victim", kVictim);
  std::filesystem::remove("vvf.txt");
  std::filesystem::create_symlink("victim", "vvf.txt");
  return -1;
}

int DanglingLink() {
  std::filesystem::create_symlink("nowhere", "vvf.txt");
  return -1;
}

int Fifo() {
  std::filesystem::remove("vvf.txt");
  EXPECT_EQ(::mkfifo("vvf.txt", 0666), 0) << strerror(errno);
  return -1;
}

// With a reader at the other end the open itself goes through; the type of the file is what
// keeps the log out of it.
int FifoWithAReader() {
  Fifo();
  return ::open("vvf.txt", O_RDONLY | O_NONBLOCK);
}

int Directory() {
  std::filesystem::create_directory("vvf.txt");
  return -1;
}

void ExpectVictimUnchanged() {
  EXPECT_TRUE(std::filesystem::is_symlink("vvf.txt"));
  EXPECT_EQ(ReadFile("victim"), kVictim);
}
void ExpectNothingMade() {
  EXPECT_TRUE(std::filesystem::is_symlink("vvf.txt"));
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}
void ExpectFifoLeft() { EXPECT_TRUE(std::filesystem::is_fifo("vvf.txt")); }
void ExpectEmptyDirectory() { EXPECT_TRUE(std::filesystem::is_empty("vvf.txt")); }

class MonitorWithSomethingInTheLogsPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MonitorWithSomethingInTheLogsPlaceTest, RefusesItUntouchedAndGoesOnGuarding) {
  const PlaceCase& c = GetParam();
  LogDirectory directory;
  int held = -1;
  if (c.from_pause == 0) held = c.put();
  testing::FakeWorld world;
  const auto monitor = RunMonitorLoggingHere(world, [&](int pause_number) {
    if (pause_number == c.from_pause) held = c.put();
  });
  const UniqueFd reader(held);

  const auto calls = world.calls->Calls();
  EXPECT_EQ(std::count(
                calls.begin(), calls.end(),
                "MessageWithoutWaiting vvf.txt could not be written, logging stopped: " + c.reason),
            1);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.back(), "Hibernate 1 0 0");
  EXPECT_THAT(world.current.History(), ::testing::ElementsAre("12000", "11000", "10000", "9000"));
  c.expect_untouched();
}

INSTANTIATE_TEST_SUITE_P(
    Places, MonitorWithSomethingInTheLogsPlaceTest,
    ::testing::Values(
        PlaceCase{"linkToAVictim", 0, LinkToVictim, strerror(ELOOP), ExpectVictimUnchanged},
        PlaceCase{"linkToAVictimAfterTheFirstLine", 1, LinkToVictim, strerror(ELOOP),
                  ExpectVictimUnchanged},
        PlaceCase{"danglingLink", 0, DanglingLink, strerror(ELOOP), ExpectNothingMade},
        PlaceCase{"fifo", 0, Fifo, strerror(ENXIO), ExpectFifoLeft},
        PlaceCase{"fifoWithAReader", 0, FifoWithAReader, "not a regular file", ExpectFifoLeft},
        PlaceCase{"fifoAfterTheFirstLine", 1, Fifo, "not a regular file", ExpectFifoLeft},
        PlaceCase{"directory", 0, Directory, strerror(EISDIR), ExpectEmptyDirectory}),
    [](const ::testing::TestParamInfo<PlaceCase>& case_info) { return case_info.param.name; });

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
    const UniqueFd filler(::open("filler", O_WRONLY | O_CREAT, 0644));
    const std::string block(1024, 'f');
    while (::write(filler.Get(), block.data(), block.size()) > 0) {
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
  const auto monitor = RunMonitorLoggingHere(world, [&](int pause_number) {
    if (pause_number == c.failing_from_pause) c.spoil(directory);
  });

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
