// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "monitor/log/voltage_log.h"

namespace cellwarden {

// Writes a monitor's log lines on a thread of its own, so that a file system whose write or
// fsync stalls holds up the log but never the guard. While lines are written quickly the
// monitor waits for each, and the log keeps its order with the rest of the cycle; a line that
// takes longer than the patience is left to finish on its own, and later lines queue up behind
// it without being waited for, to be written in order once the file system answers again.
class LogWriter {
 public:
  struct Line {
    bool first;  // begins the log afresh (StartVoltageLog); else it is added (AppendVoltageLog)
    double elapsed_days;
    std::string voltage_text;
  };
  // Called once, when logging stops, with the reason in the system's words where it has any; on
  // the writer's thread, or on the monitor's when the queue overflows.
  using StopReport = std::function<void(const std::string& reason)>;

  // An hour of readings: a file system that has not answered for that long is given up on.
  static constexpr size_t kMaxWaitingLines = 720;

  LogWriter(std::shared_ptr<VoltageLog> log, std::chrono::milliseconds patience, StopReport report);
  // Does not wait for a stalled line: the thread ends once it has finished it. Lines still
  // waiting are dropped, since the next monitor begins the log afresh.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Queues `line` and waits until it is written, the patience is over or logging has stopped;
  // no wait when earlier lines are still outstanding. False once logging has stopped: the log
  // threw std::system_error, or too many lines were waiting. The thread starts at the first line.
  bool Write(Line line);

 private:
  struct Queue;
  static void Serve(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> queue_;
  const std::chrono::milliseconds patience_;
  bool started_ = false;
};

}  // namespace cellwarden
