// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "monitor/base/system_error_text_windows.h"
#include "monitor/base/unique_handle_windows.h"

namespace cellwarden {
namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandleTest, MoveHandsTheHandleOverAndLeavesTheSourceEmpty) {
  const HANDLE event = NewEvent();
  ASSERT_NE(event, nullptr);
  UniqueKernelObject source(event);
  UniqueKernelObject constructed(std::move(source));
  EXPECT_FALSE(source);
  EXPECT_EQ(constructed.Get(), event);

  UniqueKernelObject assigned;
  assigned = std::move(constructed);
  EXPECT_FALSE(constructed);
  EXPECT_EQ(assigned.Get(), event);
  EXPECT_TRUE(IsOpen(event));

  assigned = UniqueKernelObject();
  EXPECT_FALSE(IsOpen(event));
}

TEST(UniqueHandleTest, ResetClosesOnceAndTheOwnerLeavesTheNextHandleAlone) {
  const HANDLE first = NewEvent();
  const HANDLE second = NewEvent();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  HANDLE next = nullptr;
  {
    UniqueKernelObject owner(first);
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    owner.Reset();
    EXPECT_FALSE(IsOpen(second));
    // Most likely a number just freed: a second close would hit it.
    next = NewEvent();
    ASSERT_NE(next, nullptr);
  }
  EXPECT_TRUE(IsOpen(next));
  CloseHandle(next);
}

TEST(UniqueHandleTest, CheckedCloseReportsAFailure) {
  const HANDLE event = NewEvent();
  ASSERT_NE(event, nullptr);
  UniqueKernelObject stale(event);
  CloseHandle(event);  // behind its owner's back
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(stale.Close());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(stale);
}

// A file opened for nobody else, so that whether it is still held shows in a second open.
UniqueFileHandle OpenUnshared(const std::string& path) {
  return UniqueFileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(UniqueHandleTest, AFileHandleKnowsCreateFilesFailureAndIsHeldUntilClosed) {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "cwh", 0, path), 0u);

  EXPECT_FALSE(OpenUnshared(std::string(path) + ".missing"));
  UniqueFileHandle held = OpenUnshared(path);
  ASSERT_TRUE(held);
  EXPECT_FALSE(OpenUnshared(path));
  EXPECT_TRUE(held.Close());
  EXPECT_FALSE(held);
  EXPECT_TRUE(OpenUnshared(path));
  DeleteFileA(path);
}

TEST(SystemErrorTextTest, GivesTheSystemsTextWithoutItsLineBreak) {
  const std::string text = SystemErrorText(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_last_not_of("\r\n "), text.size() - 1) << text;
  // A code of an application's own (bit 29), for which the system has no text.
  EXPECT_EQ(SystemErrorText(0x20000001), "");
}

}  // namespace
}  // namespace cellwarden
