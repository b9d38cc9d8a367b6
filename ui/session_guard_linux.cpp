// SPDX-License-Identifier: MIT
#include "ui/session_guard_linux.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace cellwarden::ui {
namespace {

constexpr char kShowRequest[] = "show\n";
// How long a later start keeps trying: the running guard may be starting up itself, its socket
// not listening yet.
constexpr int kAnswerMilliseconds = 5000;
constexpr int kRetryMilliseconds = 50;

bool SendShowRequest(const QString& socket_path, QDeadlineTimer deadline) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(kShowRequest);
  if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  // The guard closes the connection once it has carried the request out.
  return socket.waitForDisconnected(static_cast<int>(deadline.remainingTime())) ||
         socket.state() == QLocalSocket::UnconnectedState;
}

}  // namespace

SessionGuard::SessionGuard(const QString& folder)
    : socket_path_(folder + "/cellwarden.socket"), lock_(folder + "/cellwarden.lock") {
  // Held for as long as the guard runs, however long that is: only a dead owner makes it stale.
  lock_.setStaleLockTime(0);
}

QString SessionGuard::RuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SessionGuard::Outcome SessionGuard::TakeOverOrBringBack() {
  const QDeadlineTimer deadline(kAnswerMilliseconds);
  do {
    if (lock_.tryLock(0)) return Outcome::kGuard;
    // A lock that cannot be made at all (no runtime folder, a full disk) says nothing of another
    // guard: this one guards then, rather than none.
    if (lock_.error() != QLockFile::LockFailedError) return Outcome::kGuard;
    if (SendShowRequest(socket_path_, deadline)) return Outcome::kBroughtBack;
    QThread::msleep(kRetryMilliseconds);
  } while (!deadline.hasExpired());
  return Outcome::kNoAnswer;
}

void SessionGuard::ServeLaterStarts(std::function<void()> show) {
  // A socket left by a run that crashed would keep the name taken.
  QLocalServer::removeServer(socket_path_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, [this, show = std::move(show)] {
    while (QLocalSocket* later = server_->nextPendingConnection()) {
      QObject::connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
      QObject::connect(later, &QLocalSocket::readyRead, later, [later, show] {
        if (!later->canReadLine()) return;
        later->readAll();
        show();
        later->disconnectFromServer();
      });
    }
  });
  server_->listen(socket_path_);
}

}  // namespace cellwarden::ui
