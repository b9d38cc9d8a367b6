// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>

namespace cellwarden {

// Makes `call` (a system call that gives -1 and errno for a failure) again for as long as a
// signal interrupts it: an interruption is no failure of the file or device.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace cellwarden
