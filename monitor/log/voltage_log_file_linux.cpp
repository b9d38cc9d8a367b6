// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "monitor/base/retry_on_interrupt_linux.h"
#include "monitor/base/unique_fd_linux.h"
#include "monitor/log/voltage_log_file.h"

namespace cellwarden {
namespace {

// The refusal of what is no plain file has no errno of its own that says so.
class NotARegularFileCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "voltage log"; }
  std::string message(int) const override { return "not a regular file"; }
};

[[noreturn]] void ThrowNotARegularFile(const std::string& path) {
  static const NotARegularFileCategory category;
  throw std::system_error(1, category, path);
}

[[noreturn]] void ThrowErrno(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        RetryOnInterrupt([&] { return ::write(fd, text.data() + done, text.size() - done); });
    if (n < 0) ThrowErrno(path);
    done += static_cast<size_t>(n);
  }
}

// A full disk can take part of a line and then refuse the rest: that part is cut off again, so
// the log never ends in half a line.
void WriteWholeLine(int fd, const std::string& line, const std::string& path) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) ThrowErrno(path);
  try {
    WriteAll(fd, line, path);
  } catch (const std::system_error&) {
    // The write's failure is the one to report; a failing cut leaves no worse a file.
    if (::ftruncate(fd, end) < 0) {
    }
    throw;
  }
}

// Others may go on reading, but a second writer that locks is refused, and while one holds the
// file this open fails. A lock of the open file description needs only write access, which
// network file systems ask of a write lock (a shared flock there needs read access).
void LockAgainstOtherWriters(int fd, const std::string& path) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole_file) < 0) ThrowErrno(path);
}

// Whatever stands in the log's place (a FIFO, a device) is left alone; only a plain file is
// emptied and written.
void RequireRegularFile(int fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd, &status) < 0) ThrowErrno(path);
  if (!S_ISREG(status.st_mode)) ThrowNotARegularFile(path);
}

// O_NONBLOCK only kept the open of a FIFO from waiting; the writes to the plain file may wait.
void ClearNonBlocking(int fd, const std::string& path) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) ThrowErrno(path);
}

}  // namespace

void WriteVoltageLogLine(const std::string& path, LogOpening opening, const std::string& line) {
  const bool create = opening == LogOpening::kCreateOrTruncate;
  // Emptied only once checked and locked, so neither a FIFO nor another writer's file is touched.
  // A link in the log's place is refused rather than followed: whoever can write the directory
  // could aim it at any file of the user's.
  const int flags = (create ? O_WRONLY | O_CREAT : O_RDWR | O_APPEND) | O_NOFOLLOW | O_NONBLOCK;
  UniqueFd file(::open(path.c_str(), flags | O_CLOEXEC, 0666));
  if (!file.Valid()) ThrowErrno(path);
  RequireRegularFile(file.Get(), path);
  ClearNonBlocking(file.Get(), path);
  LockAgainstOtherWriters(file.Get(), path);
  if (create && ::ftruncate(file.Get(), 0) < 0) ThrowErrno(path);
  WriteWholeLine(file.Get(), line, path);
  if (::fsync(file.Get()) < 0) ThrowErrno(path);
  // A close can report a write that failed late; that must not pass unseen.
  if (!file.Close()) ThrowErrno(path);
}

}  // namespace cellwarden
