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

// The jobs not yet finished, and whether the runner still takes new ones.
struct Jobs {
  std::mutex mutex;
  std::condition_variable finished;
  int unfinished = 0;
  bool closed = false;

  bool Take() {
    const std::lock_guard lock(mutex);
    if (closed) return false;
    ++unfinished;
    return true;
  }
  void Finish() {
    {
      const std::lock_guard lock(mutex);
      --unfinished;
    }
    finished.notify_all();
  }
};

class ThreadDeadlineRunner final : public DeadlineRunner {
 public:
  bool RunWithin(std::chrono::milliseconds deadline, std::function<void()> job) override {
    if (!jobs_->Take()) return false;
    auto completion = std::make_shared<Completion>();
    try {
      std::thread([completion, jobs = jobs_, turn = turn_, job = std::move(job)]() mutable {
        {
          // One at a time: a job that follows an overrunning one would otherwise find the
          // speakers as that one left them, and put back its raised volume as the user's own.
          const std::lock_guard one_at_a_time(*turn);
          try {
            job();
          } catch (...) {
          }
          job = nullptr;  // what it held goes within its turn, before anyone hears it has ended
          jobs->Finish();
        }
        {
          const std::lock_guard lock(completion->mutex);
          completion->done = true;
        }
        completion->finished.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      jobs_->Finish();
      return false;  // no thread to be had: the work is lost, but its caller is not held up
    }
    std::unique_lock lock(completion->mutex);
    return completion->finished.wait_for(lock, deadline, [&] { return completion->done; });
  }

  bool FinishWithin(std::chrono::milliseconds deadline) override {
    std::unique_lock lock(jobs_->mutex);
    jobs_->closed = true;
    return jobs_->finished.wait_for(lock, deadline, [&] { return jobs_->unfinished == 0; });
  }

 private:
  const std::shared_ptr<std::mutex> turn_ = std::make_shared<std::mutex>();
  const std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();
};

}  // namespace

std::shared_ptr<DeadlineRunner> DeadlineRunner::Create() {
  return std::make_shared<ThreadDeadlineRunner>();
}

}  // namespace cellwarden::alarm
