// SPDX-License-Identifier: MIT
#include "monitor/log/log_writer.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace cellwarden {

struct LogWriter::Queue {
  Queue(std::shared_ptr<VoltageLog> log_, StopReport report_)
      : log(std::move(log_)), report(std::move(report_)) {}

  const std::shared_ptr<VoltageLog> log;
  const StopReport report;

  std::mutex mutex;
  std::condition_variable changed;
  // A list, so each line costs the same one node, and the writer takes it out without copying.
  std::list<Line> waiting;
  uint64_t queued = 0;   // lines handed in so far
  uint64_t done = 0;     // lines written, failed or thrown away
  bool stopped = false;  // for good
  bool closing = false;  // the monitor has gone; the thread ends after the line in hand
};

LogWriter::LogWriter(std::shared_ptr<VoltageLog> log, std::chrono::milliseconds patience,
                     StopReport report)
    : queue_(std::make_shared<Queue>(std::move(log), std::move(report))), patience_(patience) {}

LogWriter::~LogWriter() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->closing = true;
  }
  queue_->changed.notify_all();
}

bool LogWriter::Write(Line line) {
  Queue& q = *queue_;
  std::unique_lock lock(q.mutex);
  if (q.stopped) return false;
  if (q.waiting.size() >= kMaxWaitingLines) {
    q.stopped = true;
    q.done += q.waiting.size();
    q.waiting.clear();
    lock.unlock();
    q.report("the file system has not taken a line for an hour");
    return false;
  }
  const bool behind = q.done != q.queued;
  q.waiting.push_back(std::move(line));
  const uint64_t number = ++q.queued;
  if (!started_) {
    started_ = true;
    // Shares the queue, not the writer: a line stalled in the kernel may outlive the monitor.
    std::thread([queue = queue_] { Serve(queue); }).detach();
  } else {
    q.changed.notify_all();
  }
  // Behind a stalled line this one would only wait out the patience for nothing.
  if (!behind) {
    q.changed.wait_for(lock, patience_, [&q, number] { return q.done >= number || q.stopped; });
  }
  return !q.stopped;
}

void LogWriter::Serve(const std::shared_ptr<Queue>& queue) {
  Queue& q = *queue;
  std::unique_lock lock(q.mutex);
  for (;;) {
    q.changed.wait(lock, [&q] { return !q.waiting.empty() || q.closing; });
    if (q.closing) return;
    std::list<Line> line;
    line.splice(line.begin(), q.waiting, q.waiting.begin());
    lock.unlock();
    std::string failure;
    bool failed = false;
    try {
      const Line& next = line.front();
      if (next.first) {
        q.log->StartVoltageLog(next.voltage_text);
      } else {
        q.log->AppendVoltageLog(next.elapsed_days, next.voltage_text);
      }
    } catch (const std::system_error& error) {
      failed = true;
      failure = error.code().message();
    }
    line.clear();  // freed before the monitor hears of it, so its cycle owns its memory
    if (failed) q.report(failure);
    lock.lock();
    ++q.done;
    if (failed) {
      q.stopped = true;
      q.done += q.waiting.size();
      q.waiting.clear();
    }
    q.changed.notify_all();
  }
}

}  // namespace cellwarden
