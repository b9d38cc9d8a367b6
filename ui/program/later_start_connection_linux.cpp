// SPDX-License-Identifier: MIT
#include "ui/program/later_start_connection_linux.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "monitor/base/retry_on_interrupt_linux.h"

namespace cellwarden::ui {
namespace {

// Whether the client still waits for its answer: connected, and nothing sent after its request.
// A request whose sender has hung up is not acted on: that sender may be guarding by itself by
// now, having given up on this guard while it was stopped.
bool ClientWaits(QLocalSocket& socket) {
  if (socket.state() != QLocalSocket::ConnectedState || socket.bytesAvailable() > 0) return false;
  char byte = 0;
  const auto peeked = RetryOnInterrupt([&] {
    return ::recv(static_cast<int>(socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  });
  return peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace

LaterStartConnection::LaterStartConnection(QLocalSocket* socket, const TakeLaterStart& take,
                                           std::vector<LaterStartConnection*>& being_taken,
                                           std::chrono::milliseconds deadline, QObject* parent)
    : QObject(parent), socket_(socket), take_(take), being_taken_(being_taken) {
  socket_->setParent(this);
  // Qt reads no more than this into its buffer; the rest stays with the system until cut off.
  socket_->setReadBufferSize(static_cast<qint64>(kMostLaterStartRequestBytes) + 1);
  deadline_.setSingleShot(true);
  deadline_.setInterval(deadline);
  connect(&deadline_, &QTimer::timeout, this, [this] { End(); });
  connect(socket_, &QLocalSocket::readyRead, this, [this] { Read(); });
  connect(socket_, &QLocalSocket::disconnected, this, [this] { End(); });
  connect(socket_, &QLocalSocket::errorOccurred, this, [this] { End(); });
  deadline_.start();
  // Bytes may have come before the connection was taken from the server's queue.
  Read();
}

void LaterStartConnection::Read() {
  if (phase_ != Phase::kReading) return;
  std::array<char, 512> chunk{};
  while (reader_.Current() == LaterStartRequestReader::State::kIncomplete) {
    const qint64 got = socket_->read(chunk.data(), static_cast<qint64>(chunk.size()));
    if (got <= 0) break;
    reader_.Add({chunk.data(), static_cast<size_t>(got)});
  }
  switch (reader_.Current()) {
    case LaterStartRequestReader::State::kIncomplete:
      return;
    case LaterStartRequestReader::State::kMalformed:
      End();
      return;
    case LaterStartRequestReader::State::kComplete:
      if (ClientWaits(*socket_)) {
        Take();
      } else {
        End();
      }
      return;
  }
}

void LaterStartConnection::Take() {
  deadline_.stop();
  phase_ = Phase::kTaking;
  // May show a box or run the restart's wait; an event loop inside it may end this connection,
  // which then waits until `take` has returned.
  being_taken_.push_back(this);
  const LaterStartOutcome outcome = take_(reader_.Arguments());
  std::erase(being_taken_, this);
  phase_ = Phase::kAnswering;
  if (cut_off_ || (!answered_ && socket_->state() != QLocalSocket::ConnectedState)) {
    End();
    return;
  }
  if (!answered_) Answer(outcome);
  // A client that does not take its answer is cut off all the same.
  if (phase_ == Phase::kAnswering) deadline_.start();
}

void LaterStartConnection::AnswerEarly(LaterStartOutcome outcome) {
  if (phase_ != Phase::kTaking || answered_ || cut_off_) return;
  Answer(outcome);
  socket_->flush();
}

void LaterStartConnection::Answer(LaterStartOutcome outcome) {
  answered_ = true;
  const std::string answer = LaterStartAnswer(outcome);
  socket_->write(answer.data(), static_cast<qint64>(answer.size()));
  // Closes once the answer is out.
  socket_->disconnectFromServer();
}

void LaterStartConnection::End() {
  if (phase_ == Phase::kTaking) {
    cut_off_ = true;
    return;
  }
  if (phase_ == Phase::kEnded) return;
  phase_ = Phase::kEnded;
  deadline_.stop();
  socket_->abort();
  deleteLater();
}

}  // namespace cellwarden::ui
