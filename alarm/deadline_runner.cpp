// SPDX-License-Identifier: MIT
#include "alarm/deadline_runner.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace cellwarden::alarm {
namespace {

struct Completion {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

class ThreadDeadlineRunner final : public DeadlineRunner {
 public:
  bool RunWithin(std::chrono::milliseconds deadline, std::function<void()> job) override {
    auto completion = std::make_shared<Completion>();
    try {
      std::thread([completion, turn = turn_, job = std::move(job)]() mutable {
        {
          // One at a time: a job that follows an overrunning one would otherwise find the
          // speakers as that one left them, and put back its raised volume as the user's own.
          const std::lock_guard one_at_a_time(*turn);
          try {
            job();
          } catch (...) {
          }
          job = nullptr;  // what it held goes within its turn, before anyone hears it has ended
        }
        {
          const std::lock_guard lock(completion->mutex);
          completion->done = true;
        }
        completion->finished.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      return false;  // no thread to be had: the work is lost, but its caller is not held up
    }
    std::unique_lock lock(completion->mutex);
    return completion->finished.wait_for(lock, deadline, [&] { return completion->done; });
  }

 private:
  const std::shared_ptr<std::mutex> turn_ = std::make_shared<std::mutex>();
};

}  // namespace

std::shared_ptr<DeadlineRunner> DeadlineRunner::Create() {
  return std::make_shared<ThreadDeadlineRunner>();
}

}  // namespace cellwarden::alarm
