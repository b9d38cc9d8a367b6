// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "monitor/base/retry_on_interrupt_linux.h"
#include "monitor/base/unique_fd_linux.h"

namespace cellwarden {
namespace {

// A pipe whose read end is owned by the descriptor under test; the write end tells whether the
// read end has been closed, whatever number a later descriptor gets.
class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    read_end_ = ends[0];
    write_end_ = UniqueFd(ends[1]);
  }

  bool ReadEndClosed() const {
    pollfd writer{write_end_.Get(), POLLOUT, 0};
    return ::poll(&writer, 1, 0) == 1 && (writer.revents & POLLERR) != 0;
  }

  int read_end_ = -1;
  UniqueFd write_end_;
};

TEST_F(PipeTest, MoveHandsTheDescriptorOverAndLeavesTheSourceEmpty) {
  UniqueFd source(read_end_);
  UniqueFd constructed(std::move(source));
  EXPECT_FALSE(source.Valid());
  EXPECT_EQ(constructed.Get(), read_end_);

  UniqueFd assigned;
  assigned = std::move(constructed);
  EXPECT_FALSE(constructed.Valid());
  EXPECT_EQ(assigned.Get(), read_end_);
  EXPECT_FALSE(ReadEndClosed());

  assigned = UniqueFd();
  EXPECT_TRUE(ReadEndClosed());
}

TEST_F(PipeTest, ResetClosesOnceAndTheOwnerLeavesTheNextDescriptorAlone) {
  int next = -1;
  {
    UniqueFd owner(read_end_);
    owner.Reset();
    EXPECT_TRUE(ReadEndClosed());
    // The lowest free number, so most likely the one just closed: a second close would hit it.
    next = ::dup(write_end_.Get());
    ASSERT_GE(next, 0);
  }
  EXPECT_EQ(::fcntl(next, F_GETFD), 0);
  ::close(next);
}

TEST_F(PipeTest, ReleaseGivesTheDescriptorUpOpen) {
  UniqueFd owner(read_end_);
  EXPECT_EQ(owner.Release(), read_end_);
  EXPECT_FALSE(owner.Valid());
  owner = UniqueFd();
  EXPECT_FALSE(ReadEndClosed());
  ::close(read_end_);
}

TEST_F(PipeTest, CheckedCloseReportsSuccessAndFailure) {
  UniqueFd owner(read_end_);
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner.Valid());
  EXPECT_TRUE(ReadEndClosed());

  // A descriptor that was closed behind its owner's back: the close fails and says why.
  UniqueFd stale(::dup(write_end_.Get()));
  ASSERT_TRUE(stale.Valid());
  ::close(stale.Get());
  errno = 0;
  EXPECT_FALSE(stale.Close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(stale.Valid());
}

// A scripted system call: fails with the given errno values in turn, then gives `success`.
struct ScriptedCall {
  std::vector<int> failures;
  int success;
  int calls = 0;

  int operator()() {
    const size_t call = static_cast<size_t>(calls++);
    if (call == failures.size()) return success;
    errno = failures[call];
    return -1;
  }
};

struct RetryCase {
  const char* name;
  std::vector<int> failures;
  int result;
  int calls;
  int error;  // errno afterwards, when the result is -1
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class RetryOnInterruptTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryOnInterruptTest, CallsAgainOnlyAfterAnInterruption) {
  const RetryCase& c = GetParam();
  ScriptedCall call{c.failures, 7};
  const int result = RetryOnInterrupt(std::ref(call));
  const int error = errno;
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(call.calls, c.calls);
  if (c.result == -1) {
    EXPECT_EQ(error, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RetryOnInterruptTest,
    ::testing::Values(RetryCase{"atOnce", {}, 7, 1, 0},
                      RetryCase{"afterTwoInterruptions", {EINTR, EINTR}, 7, 3, 0},
                      RetryCase{"otherFailure", {EIO, EINTR}, -1, 1, EIO},
                      RetryCase{"failureAfterInterruption", {EINTR, EAGAIN}, -1, 2, EAGAIN}),
    [](const ::testing::TestParamInfo<RetryCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
