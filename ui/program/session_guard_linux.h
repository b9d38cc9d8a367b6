// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/form/main_form.h"
#include "ui/program/later_start_connection_linux.h"

namespace cellwarden::ui {

// How long each side of a later start's exchange waits; tests shorten them.
struct SessionGuardTimes {
  // The later start's wait for the running guard: connecting, sending and its answer, which may
  // follow a restart of its monitor.
  std::chrono::milliseconds answer{5000};
  // The running guard's wait for a whole request on one connection.
  std::chrono::milliseconds request{2000};
};

// One guard per login session: a lock and a local socket in the user's runtime folder, named by
// the session's key (SessionKey). The first run holds the lock and listens; a later start finds
// the lock held and hands its arguments over the socket to the running one, which brings its
// window back, takes them and answers what it did. The lock of a run that crashed is taken over.
// See docs/one-guard-per-session.md.
class SessionGuard {
 public:
  // `folder`: where the lock and the socket live, the user's runtime folder.
  SessionGuard(const QString& folder, const std::string& session_key, SessionGuardTimes times = {});
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

  enum class Outcome {
    kGuard,       // this process guards the session
    kHandedOver,  // the running guard has taken the arguments; `answer` says what it did
    kNoAnswer,    // a guard runs, but it did not answer in time
  };
  struct HandOver {
    Outcome outcome = Outcome::kGuard;
    LaterStartOutcome answer = LaterStartOutcome::kUnchanged;
    // The arguments were too long to hand over; the running guard was asked as by a start
    // without any.
    bool arguments_dropped = false;
  };

  // At start-up: takes the session over, or hands `arguments` (those after the program's path)
  // to the running guard and waits for its answer. A guard that ends meanwhile leaves the
  // session to this process.
  HandOver TakeOverOrHandOver(const std::vector<std::string>& arguments);

  // The guard: has `take` run on the UI thread for each later start, as long as this lives.
  // Does nothing in a process that does not hold the session: the socket's name is the other
  // guard's. Returns why later starts cannot reach this guard (they then guard as well), or an
  // empty text.
  std::string ServeLaterStarts(TakeLaterStart take);

  // Before a box opens inside a take, which would hold the later starts waiting for it past their
  // deadline: they hear `outcome` at once.
  void AnswerLaterStartsBeingTaken(LaterStartOutcome outcome);

  const QString& SocketPath() const { return socket_path_; }

  // The user's runtime folder ($XDG_RUNTIME_DIR, or Qt's stand-in for it).
  static QString RuntimeFolder();
  // The key of this process's login session, from its environment.
  static std::string KeyOfThisSession();

 private:
  void AcceptLaterStarts();

  SessionGuardTimes times_;
  QString socket_path_;
  QLockFile lock_;
  bool holds_session_ = false;
  TakeLaterStart take_;
  int connections_ = 0;
  std::vector<LaterStartConnection*> being_taken_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace cellwarden::ui
