// SPDX-License-Identifier: MIT
// The log's read sharing on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <system_error>

#include "monitor/base/unique_handle_windows.h"
#include "monitor/log/tests/log_directory.h"
#include "monitor/log/voltage_log_file.h"

namespace cellwarden {
namespace {

constexpr double kSecond = 1.0 / 86400;

// The log as another program holds it open.
UniqueFileHandle OpenOtherHandle(DWORD access, DWORD sharing) {
  return UniqueFileHandle(CreateFileA("vvf.txt", access, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct SharingCase {
  const char* name;
  DWORD access;
  DWORD sharing;
  bool append_works;
};

void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }

class VoltageLogSharingTest : public ::testing::TestWithParam<SharingCase> {};

TEST_P(VoltageLogSharingTest, OthersMayReadAlongButNotWrite) {
  const SharingCase& c = GetParam();
  testing::LogDirectory directory;
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());
  log.StartVoltageLog("12000");
  const UniqueFileHandle other = OpenOtherHandle(c.access, c.sharing);
  ASSERT_TRUE(other);

  if (c.append_works) {
    log.AppendVoltageLog(5 * kSecond, "11990");
    EXPECT_EQ(testing::ReadFile("vvf.txt"), "00:00:00 12000\r\n00:00:05 11990\r\n");
  } else {
    try {
      log.AppendVoltageLog(5 * kSecond, "11990");
      ADD_FAILURE() << "the append went through";
    } catch (const std::system_error& failure) {
      EXPECT_EQ(failure.code().value(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(testing::ReadFile("vvf.txt"), "00:00:00 12000\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, VoltageLogSharingTest,
    ::testing::Values(SharingCase{"reader", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                      SharingCase{"readerDenyingWriters", GENERIC_READ, FILE_SHARE_READ, false},
                      SharingCase{"writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  false}),
    [](const ::testing::TestParamInfo<SharingCase>& case_info) { return case_info.param.name; });

// A link in the log's place, where the file system has them, is refused and its target left as it
// was, byte for byte.
TEST(VoltageLogFileWindowsTest, ALinkInTheLogsPlaceIsRefusedAndItsTargetKept) {
  testing::LogDirectory directory;
  const std::string victim("another user's file\r\n\0\xff", 24);
  testing::WriteFile("victim", victim);
  // Wine 8 reports success and makes nothing; Windows needs the right to make links.
  if (!CreateSymbolicLinkA("vvf.txt", "victim", 0) ||
      GetFileAttributesA("vvf.txt") == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic link can be made here";
  }
  FileVoltageLog log(std::make_shared<RegionalSettingsSnapshot>());

  EXPECT_THROW(log.StartVoltageLog("12000"), std::system_error);
  EXPECT_THROW(log.AppendVoltageLog(5 * kSecond, "11990"), std::system_error);
  EXPECT_EQ(testing::ReadFile("victim"), victim);
}

}  // namespace
}  // namespace cellwarden
