// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/form/later_start_message.h"
#include "ui/form/main_form.h"

namespace cellwarden::ui {

// What the running guard does with a later start's arguments, on the UI thread.
using TakeLaterStart = std::function<LaterStartOutcome(const std::vector<std::string>& arguments)>;

// The running guard's side of one later start's connection: reads the request, has it taken and
// answers with the outcome. Nothing here waits: the socket's signals and a timer drive it from
// the event loop. A client that has not sent a whole request within `deadline`, sends more than
// a request or anything else, or hangs up before its answer is due, is cut off and changes
// nothing. Deletes itself, with the socket, once done.
class LaterStartConnection final : public QObject {
 public:
  // Takes `socket` over; `take` and `being_taken` must outlive this. While its request is being
  // taken, the connection is listed in `being_taken`.
  LaterStartConnection(QLocalSocket* socket, const TakeLaterStart& take,
                       std::vector<LaterStartConnection*>& being_taken,
                       std::chrono::milliseconds deadline, QObject* parent);

  // While the request is being taken: answers `outcome` at once, and nothing once it is taken.
  void AnswerEarly(LaterStartOutcome outcome);

 private:
  enum class Phase { kReading, kTaking, kAnswering, kEnded };

  void Read();
  void Take();
  void Answer(LaterStartOutcome outcome);
  void End();

  QLocalSocket* socket_;
  const TakeLaterStart& take_;
  std::vector<LaterStartConnection*>& being_taken_;
  QTimer deadline_;
  LaterStartRequestReader reader_;
  Phase phase_ = Phase::kReading;
  bool cut_off_ = false;  // while taking: ended from an event loop that `take` ran
  bool answered_ = false;
};

}  // namespace cellwarden::ui
