// SPDX-License-Identifier: MIT
#include "ui/program/session_guard_linux.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <optional>

#include "ui/form/later_start_message.h"
#include "ui/form/session_key.h"

namespace cellwarden::ui {
namespace {

// How often a later start tries again: the running guard may be starting up itself, its socket
// not listening yet.
constexpr int kRetryMilliseconds = 50;
// Later starts served at once; one more is cut off at once, so that no flood of connections
// runs the guard out of descriptors.
constexpr int kMostConnections = 8;

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

// The later start's side: sends `request` and waits for the answer, all within `deadline`.
std::optional<LaterStartOutcome> AskRunningGuard(const QString& socket_path,
                                                 const std::string& request,
                                                 const QDeadlineTimer& deadline) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(Remaining(deadline))) return std::nullopt;
  socket.write(request.data(), static_cast<qint64>(request.size()));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(Remaining(deadline))) return std::nullopt;
  }
  std::string answer;
  for (;;) {
    const qint64 room = static_cast<qint64>(kMostLaterStartAnswerBytes + 1 - answer.size());
    answer += socket.read(room).toStdString();
    if (const size_t end = answer.find('\n'); end != std::string::npos) {
      return ReadLaterStartAnswer(std::string_view(answer).substr(0, end + 1));
    }
    if (answer.size() > kMostLaterStartAnswerBytes) return std::nullopt;
    if (!socket.waitForReadyRead(Remaining(deadline)) && socket.bytesAvailable() == 0) {
      return std::nullopt;
    }
  }
}

std::string Environment(const char* name) { return qEnvironmentVariable(name).toStdString(); }

}  // namespace

SessionGuard::SessionGuard(const QString& folder, const std::string& session_key,
                           SessionGuardTimes times)
    : times_(times),
      socket_path_(folder + "/cellwarden-" + QString::fromStdString(session_key) + ".socket"),
      lock_(folder + "/cellwarden-" + QString::fromStdString(session_key) + ".lock") {
  // Held for as long as the guard runs, however long that is: only a dead owner makes it stale.
  lock_.setStaleLockTime(0);
}

QString SessionGuard::RuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

std::string SessionGuard::KeyOfThisSession() {
  return SessionKey(Environment("XDG_SESSION_ID"), Environment("WAYLAND_DISPLAY"),
                    Environment("DISPLAY"));
}

SessionGuard::HandOver SessionGuard::TakeOverOrHandOver(const std::vector<std::string>& arguments) {
  HandOver hand_over;
  std::optional<std::string> request = LaterStartRequest(arguments);
  if (!request) {
    hand_over.arguments_dropped = true;
    request = LaterStartRequest({});
  }
  const QDeadlineTimer deadline(times_.answer);
  do {
    // A lock that cannot be made at all (no runtime folder, a full disk) says nothing of another
    // guard: this one guards then, rather than none.
    if (lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError) {
      holds_session_ = true;
      hand_over.outcome = Outcome::kGuard;
      return hand_over;
    }
    if (const std::optional<LaterStartOutcome> answer =
            AskRunningGuard(socket_path_, *request, deadline)) {
      hand_over.outcome = Outcome::kHandedOver;
      hand_over.answer = *answer;
      return hand_over;
    }
    QThread::msleep(static_cast<unsigned long>(std::min(kRetryMilliseconds, Remaining(deadline))));
  } while (!deadline.hasExpired());
  hand_over.outcome = Outcome::kNoAnswer;
  return hand_over;
}

std::string SessionGuard::ServeLaterStarts(TakeLaterStart take) {
  if (!holds_session_) return {};
  take_ = std::move(take);
  // A socket left by a run that crashed would keep the name taken.
  QLocalServer::removeServer(socket_path_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { AcceptLaterStarts(); });
  if (server_->listen(socket_path_)) return {};
  return (socket_path_ + ": " + server_->errorString()).toStdString();
}

void SessionGuard::AcceptLaterStarts() {
  while (QLocalSocket* later = server_->nextPendingConnection()) {
    if (connections_ >= kMostConnections) {
      later->abort();
      later->deleteLater();
      continue;
    }
    ++connections_;
    auto* connection =
        new LaterStartConnection(later, take_, being_taken_, times_.request, server_.get());
    QObject::connect(connection, &QObject::destroyed, server_.get(), [this] { --connections_; });
  }
}

void SessionGuard::AnswerLaterStartsBeingTaken(LaterStartOutcome outcome) {
  // A copy, as the list is the connections' own.
  const std::vector<LaterStartConnection*> taken = being_taken_;
  for (LaterStartConnection* connection : taken) connection->AnswerEarly(outcome);
}

}  // namespace cellwarden::ui
