// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace cellwarden::alarm {

// Waits a bounded time for work that may wait without bound: library calls that have no timeout
// of their own and hang while a sound server stalls.
class DeadlineRunner {
 public:
  virtual ~DeadlineRunner() = default;

  // Runs `job` on a thread of its own and returns once it has finished or `deadline` has passed,
  // true in the first case. A job that overruns goes on alone, so it must hold a share of all it
  // uses. Jobs run one at a time. What a job throws is dropped.
  virtual bool RunWithin(std::chrono::milliseconds deadline, std::function<void()> job) = 0;

  // For a program that ends: lets the jobs under way finish, for at most `deadline`, and runs no
  // job given after it (RunWithin then answers false at once). True when none is left running,
  // so that a beep at full volume has put the user's volume back before the process goes.
  virtual bool FinishWithin(std::chrono::milliseconds deadline) = 0;

  static std::shared_ptr<DeadlineRunner> Create();
};

}  // namespace cellwarden::alarm
