#include "alarm/deadline_runner.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace cellwarden::alarm {
namespace {

struct Completion {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

// Jobs take turns in the order they were handed in: a job that follows an overrunning one would
// otherwise find the speakers as that one left them, and put back its raised volume as the
// user's own.
class Turns {
 public:
  uint64_t Take() {
    const std::lock_guard lock(mutex_);
    return issued_++;
  }

  void Await(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    next_.wait(lock, [&] { return serving_ == ticket; });
  }

  // The turn is over, or its job will never come.
  void Give(uint64_t ticket) {
    {
      const std::lock_guard lock(mutex_);
      if (serving_ != ticket) {
        given_up_.insert(ticket);
        return;
      }
      ++serving_;
      while (given_up_.erase(serving_) > 0) ++serving_;
    }
    next_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable next_;
  uint64_t issued_ = 0;
  uint64_t serving_ = 0;
  std::set<uint64_t> given_up_;
};

class ThreadDeadlineRunner final : public DeadlineRunner {
 public:
  bool RunWithin(std::chrono::milliseconds deadline, std::function<void()> job) override {
    auto completion = std::make_shared<Completion>();
    const uint64_t ticket = turns_->Take();
    try {
      std::thread([completion, turns = turns_, ticket, job = std::move(job)]() mutable {
        turns->Await(ticket);
        try {
          job();
        } catch (...) {
        }
        job = nullptr;  // what it held goes within its turn, before anyone hears it has ended
        turns->Give(ticket);
        {
          const std::lock_guard lock(completion->mutex);
          completion->done = true;
        }
        completion->finished.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      turns_->Give(ticket);
      return false;  // no thread to be had: the work is lost, but its caller is not held up
    }
    std::unique_lock lock(completion->mutex);
    return completion->finished.wait_for(lock, deadline, [&] { return completion->done; });
  }

 private:
  const std::shared_ptr<Turns> turns_ = std::make_shared<Turns>();
};

}  // namespace

std::shared_ptr<DeadlineRunner> DeadlineRunner::Create() {
  return std::make_shared<ThreadDeadlineRunner>();
}

}  // namespace cellwarden::alarm
