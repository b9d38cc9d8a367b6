// SPDX-License-Identifier: MIT
#include <systemd/sd-journal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "monitor/journal.h"

namespace cellwarden {
namespace {

// More lines than a monitor writes in a run; a journal that takes none leaves no more behind.
constexpr size_t kMostWaitingLines = 16;

// The journal's socket blocks a writer while the journal daemon does not read it, so the lines
// go out from a thread of their own: the monitor hands each one over and goes on to its alarm.
class SystemJournal final : public Journal {
 public:
  SystemJournal() : writer_([this] { WriteLines(); }) {
    // Ends with the process; a writer stuck in the socket must not hold up its end.
    writer_.detach();
  }

  void Record(JournalPriority priority, const std::string& line) override {
    {
      std::lock_guard lock(mutex_);
      if (waiting_.size() >= kMostWaitingLines) return;
      waiting_.emplace_back(priority, line);
    }
    arrived_.notify_one();
  }

 private:
  [[noreturn]] void WriteLines() {
    for (;;) {
      std::unique_lock lock(mutex_);
      arrived_.wait(lock, [this] { return !waiting_.empty(); });
      const auto [priority, line] = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      // Without a journal daemon the call fails; the program works on as before.
      sd_journal_send("MESSAGE=%s", line.c_str(), "PRIORITY=%i", static_cast<int>(priority),
                      "SYSLOG_IDENTIFIER=cellwarden", nullptr);
    }
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::pair<JournalPriority, std::string>> waiting_;
  std::thread writer_;
};

}  // namespace

std::shared_ptr<Journal> Journal::CreateForPlatform() {
  // Kept for the whole run: the detached writer uses it until the process ends.
  static const auto journal = std::make_shared<SystemJournal>();
  return journal;
}

}  // namespace cellwarden
