// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <utility>

namespace cellwarden {

// Owns one file descriptor and closes it when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  bool Valid() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Gives the descriptor up without closing it, to an owner that closes it (fdopendir).
  int Release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held, with nobody to tell of a failure, and takes `fd`.
  void Reset(int fd = -1) {
    if (Valid()) ::close(fd_);
    fd_ = fd;
  }

  // For an owner to whom a failed close matters: on a network file system it can report a
  // write that failed late. False with errno set when it fails; the descriptor is gone either
  // way, so the close is never retried (after EINTR its number may already be reused).
  bool Close() { return ::close(Release()) == 0; }

 private:
  int fd_ = -1;
};

}  // namespace cellwarden
