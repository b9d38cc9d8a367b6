#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "monitor/voltage_log_file.h"

namespace cellwarden {
namespace {

[[noreturn]] void ThrowErrno(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

class LogDescriptor {
 public:
  explicit LogDescriptor(int fd) : fd_(fd) {}
  LogDescriptor(const LogDescriptor&) = delete;
  LogDescriptor& operator=(const LogDescriptor&) = delete;
  ~LogDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // A close can report a write that failed late; that must not pass unseen.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

void WriteAll(int fd, const std::string& text, const std::string& path) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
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

}  // namespace

void WriteVoltageLogLine(const std::string& path, LogOpening opening, const std::string& line) {
  const bool create = opening == LogOpening::kCreateOrTruncate;
  // Emptied only once the lock is held, so a refused lock leaves another writer's file alone.
  const int flags = create ? O_WRONLY | O_CREAT : O_RDWR | O_APPEND;
  LogDescriptor file(::open(path.c_str(), flags | O_CLOEXEC, 0666));
  if (file.get() < 0) ThrowErrno(path);
  // A shared advisory lock: readers that lock may share it, a writer's exclusive lock is refused,
  // and a writer already holding one makes this open fail.
  if (::flock(file.get(), LOCK_SH | LOCK_NB) < 0) ThrowErrno(path);
  if (create && ::ftruncate(file.get(), 0) < 0) ThrowErrno(path);
  WriteWholeLine(file.get(), line, path);
  if (::fsync(file.get()) < 0) ThrowErrno(path);
  if (file.Close() < 0) ThrowErrno(path);
}

}  // namespace cellwarden
