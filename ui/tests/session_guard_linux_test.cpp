// SPDX-License-Identifier: MIT
#include "ui/program/session_guard_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "ui/form/later_start_message.h"

namespace cellwarden::ui {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kKey[] = "session-test";
// Long enough that only a cut-off makes a client's connection end.
constexpr SessionGuardTimes kPatient{.answer = 20s, .request = 60s};

// Runs the event loop until `done`; a deadline keeps a broken build from hanging the test run.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A runtime folder of its own, and the guard that took its session and serves later starts,
// recording what they hand over.
struct RunningGuard {
  explicit RunningGuard(SessionGuardTimes times = kPatient) : guard(folder.path(), kKey, times) {
    EXPECT_EQ(guard.TakeOverOrHandOver({}).outcome, SessionGuard::Outcome::kGuard);
    EXPECT_EQ(guard.ServeLaterStarts([this](const std::vector<std::string>& arguments) {
      taken.push_back(arguments);
      took_on_ui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
      if (take) take();
      return outcome;
    }),
              "");
  }

  // A later start, in a thread of its own as in a process of its own, while this thread serves.
  SessionGuard::HandOver StartLater(const std::vector<std::string>& arguments,
                                    SessionGuardTimes times = kPatient) {
    std::optional<SessionGuard::HandOver> hand_over;
    later_done = false;
    std::thread later([&] {
      SessionGuard second(folder.path(), kKey, times);
      hand_over = second.TakeOverOrHandOver(arguments);
      later_done = true;
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return later_done.load(); }));
    later.join();
    return *hand_over;
  }

  std::atomic<bool> later_done{false};

  QTemporaryDir folder;
  SessionGuard guard;
  std::vector<std::vector<std::string>> taken;
  bool took_on_ui_thread = false;
  LaterStartOutcome outcome = LaterStartOutcome::kRestarted;
  std::function<void()> take;
};

// A client that connects on its own terms, as any process of the user can.
std::unique_ptr<QLocalSocket> Connect(const SessionGuard& guard) {
  auto client = std::make_unique<QLocalSocket>();
  client->connectToServer(guard.SocketPath());
  EXPECT_TRUE(client->waitForConnected(5000));
  return client;
}

void Send(QLocalSocket& client, const std::string& bytes) {
  client.write(bytes.data(), static_cast<qint64>(bytes.size()));
  while (client.bytesToWrite() > 0) ASSERT_TRUE(client.waitForBytesWritten(5000));
}

bool CutOff(QLocalSocket& client) {
  return ProcessEventsUntil([&] { return client.state() == QLocalSocket::UnconnectedState; });
}

TEST(SessionGuardTest, ALaterStartHandsItsArgumentsOverAndHearsWhatTheGuardDid) {
  RunningGuard running;
  running.outcome = LaterStartOutcome::kRestarted;
  const std::vector<std::string> arguments{"11500", "1", "0", "0", std::string("\n\0\xff", 3)};

  const SessionGuard::HandOver hand_over = running.StartLater(arguments);

  EXPECT_EQ(hand_over.outcome, SessionGuard::Outcome::kHandedOver);
  EXPECT_EQ(hand_over.answer, LaterStartOutcome::kRestarted);
  EXPECT_FALSE(hand_over.arguments_dropped);
  EXPECT_THAT(running.taken, ElementsAre(arguments));
  EXPECT_TRUE(running.took_on_ui_thread);

  running.outcome = LaterStartOutcome::kStarted;
  EXPECT_EQ(running.StartLater({}).answer, LaterStartOutcome::kStarted);
  EXPECT_THAT(running.taken.back(), IsEmpty());
}

TEST(SessionGuardTest, ArgumentsTooLongToHandOverAreDroppedAndTheGuardIsAskedWithoutThem) {
  RunningGuard running;
  const SessionGuard::HandOver hand_over = running.StartLater({std::string(5000, '1')});
  EXPECT_EQ(hand_over.outcome, SessionGuard::Outcome::kHandedOver);
  EXPECT_TRUE(hand_over.arguments_dropped);
  EXPECT_THAT(running.taken, ElementsAre(IsEmpty()));
}

// The restart's wait comes before the answer.
TEST(SessionGuardTest, ALaterStartWaitsForAGuardThatRestartsItsMonitor) {
  RunningGuard running;
  running.take = [] { std::this_thread::sleep_for(300ms); };
  EXPECT_EQ(running.StartLater({"9300"}).outcome, SessionGuard::Outcome::kHandedOver);
}

// A monitor that cannot start opens a box, which the user may leave open: the later start hears
// of the failure before the box opens, while the box still waits.
TEST(SessionGuardTest, ABoxOpenedWhileALaterStartIsTakenAnswersItFirst) {
  RunningGuard running;
  bool answered_while_open = false;
  running.take = [&] {
    running.guard.AnswerLaterStartsBeingTaken(LaterStartOutcome::kFailed);
    answered_while_open = ProcessEventsUntil([&] { return running.later_done.load(); });
  };
  running.outcome = LaterStartOutcome::kFailed;

  const SessionGuard::HandOver hand_over =
      running.StartLater({"11500", "1", "0", "0", "0"}, {.answer = 3s, .request = 60s});

  EXPECT_TRUE(answered_while_open);
  EXPECT_EQ(hand_over.outcome, SessionGuard::Outcome::kHandedOver);
  EXPECT_EQ(hand_over.answer, LaterStartOutcome::kFailed);
  running.take = nullptr;
  running.outcome = LaterStartOutcome::kUnchanged;
  EXPECT_EQ(running.StartLater({}).answer, LaterStartOutcome::kUnchanged);
}

TEST(SessionGuardTest, EachLoginSessionOfTheUserHasAGuardOfItsOwn) {
  RunningGuard running;
  SessionGuard other(running.folder.path(), "session-other", kPatient);
  EXPECT_EQ(other.TakeOverOrHandOver({}).outcome, SessionGuard::Outcome::kGuard);
  EXPECT_NE(other.SocketPath(), running.guard.SocketPath());
  EXPECT_THAT(running.taken, IsEmpty());
}

// The guard is stopped, or its UI thread hangs: its socket takes the connection, and no one
// reads it. Or it holds the lock and has no socket yet, or no longer.
TEST(SessionGuardTest, ALaterStartThatGetsNoAnswerSaysSoAndLeavesTheOthersSocketAlone) {
  QTemporaryDir folder;
  SessionGuard first(folder.path(), kKey, kPatient);
  ASSERT_EQ(first.TakeOverOrHandOver({}).outcome, SessionGuard::Outcome::kGuard);
  const SessionGuardTimes impatient{.answer = 300ms, .request = 60s};

  SessionGuard without_socket(folder.path(), kKey, impatient);
  EXPECT_EQ(without_socket.TakeOverOrHandOver({}).outcome, SessionGuard::Outcome::kNoAnswer);

  QLocalServer deaf;
  ASSERT_TRUE(deaf.listen(first.SocketPath()));
  SessionGuard second(folder.path(), kKey, impatient);
  EXPECT_EQ(second.TakeOverOrHandOver({"11500", "1", "0", "0", "0"}).outcome,
            SessionGuard::Outcome::kNoAnswer);
  bool served = false;
  second.ServeLaterStarts([&](const std::vector<std::string>&) {
    served = true;
    return LaterStartOutcome::kUnchanged;
  });
  EXPECT_TRUE(QFile::exists(first.SocketPath()));
  // The socket is still the first guard's: a connection made now reaches it.
  QCoreApplication::processEvents();
  while (QLocalSocket* tried = deaf.nextPendingConnection()) delete tried;
  QLocalSocket later;
  later.connectToServer(first.SocketPath());
  EXPECT_TRUE(later.waitForConnected(5000));
  EXPECT_TRUE(ProcessEventsUntil([&] { return deaf.hasPendingConnections(); }));
  EXPECT_FALSE(served);
}

// A runtime folder so deep that the socket's path is longer than the system allows.
TEST(SessionGuardTest, AGuardThatCannotListenSaysWhy) {
  QTemporaryDir top;
  const QString folder = top.path() + "/" + QString(100, 'f');
  ASSERT_TRUE(QDir().mkpath(folder));
  SessionGuard guard(folder, kKey, kPatient);
  ASSERT_EQ(guard.TakeOverOrHandOver({}).outcome, SessionGuard::Outcome::kGuard);
  const std::string failure = guard.ServeLaterStarts(
      [](const std::vector<std::string>&) { return LaterStartOutcome::kUnchanged; });
  EXPECT_THAT(failure, ::testing::StartsWith(guard.SocketPath().toStdString() + ": "));
}

// What other clients send, and how they go.
struct BadClientCase {
  const char* name;
  std::string bytes;
  enum { kStaysSilent, kIsCutOff, kHangsUp } then;
};

class BadClientTest : public ::testing::TestWithParam<BadClientCase> {};

// Such a client changes nothing and holds no one up: a later start that comes meanwhile is
// served while it is still connected. One that has shown itself is cut off at once, one that
// only says too little at its deadline (below).
TEST_P(BadClientTest, ChangesNothingAndHoldsNoLaterStartUp) {
  const BadClientCase& bad = GetParam();
  RunningGuard running;
  std::unique_ptr<QLocalSocket> client = Connect(running.guard);
  Send(*client, bad.bytes);
  if (bad.then == BadClientCase::kHangsUp) client->abort();
  QCoreApplication::processEvents();

  EXPECT_EQ(running.StartLater({"9300", "0", "0", "0", "0"}).outcome,
            SessionGuard::Outcome::kHandedOver);
  EXPECT_THAT(running.taken, ElementsAre(ElementsAre("9300", "0", "0", "0", "0")));
  if (bad.then == BadClientCase::kStaysSilent) {
    EXPECT_EQ(client->state(), QLocalSocket::ConnectedState);
  } else if (bad.then == BadClientCase::kIsCutOff) {
    EXPECT_TRUE(CutOff(*client));
    EXPECT_EQ(client->readAll(), "");
  }
  // Whatever came before, the guard goes on serving.
  EXPECT_EQ(running.StartLater({}).outcome, SessionGuard::Outcome::kHandedOver);
  EXPECT_EQ(running.taken.size(), 2u);
}

const std::string kRequest = *LaterStartRequest({"13000", "1", "1", "1", "1"});

INSTANTIATE_TEST_SUITE_P(
    Clients, BadClientTest,
    ::testing::Values(
        BadClientCase{"Silent", "", BadClientCase::kStaysSilent},
        BadClientCase{"HalfARequest", kRequest.substr(0, 30), BadClientCase::kStaysSilent},
        BadClientCase{"Garbage", "GET / HTTP/1.0\r\n\r\n", BadClientCase::kIsCutOff},
        BadClientCase{"TheEarlierShowRequest", "show\n", BadClientCase::kIsCutOff},
        BadClientCase{"TooMuch", std::string(64 * 1024, '7'), BadClientCase::kIsCutOff},
        BadClientCase{"ARequestWithMoreAfterIt", kRequest + "x", BadClientCase::kIsCutOff},
        BadClientCase{"HalfARequestThenHangsUp", kRequest.substr(0, 30), BadClientCase::kHangsUp},
        BadClientCase{"ARequestThenHangsUpAtOnce", kRequest, BadClientCase::kHangsUp}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SessionGuardTest, AClientThatSendsTooLittleIsCutOffAtItsDeadlineHavingChangedNothing) {
  RunningGuard running({.answer = 20s, .request = 200ms});
  std::unique_ptr<QLocalSocket> silent = Connect(running.guard);
  std::unique_ptr<QLocalSocket> halfway = Connect(running.guard);
  Send(*halfway, kRequest.substr(0, kRequest.size() - 1));

  EXPECT_TRUE(CutOff(*silent));
  EXPECT_TRUE(CutOff(*halfway));
  EXPECT_THAT(running.taken, IsEmpty());
}

TEST(SessionGuardTest, AFloodOfConnectionsLeavesTheGuardServingOnceItHasGone) {
  RunningGuard running;
  std::vector<std::unique_ptr<QLocalSocket>> flood;
  for (int i = 0; i < 20; ++i) flood.push_back(Connect(running.guard));
  // The guard cuts off those beyond the most it serves at once.
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return std::count_if(flood.begin(), flood.end(), [](const auto& client) {
             return client->state() == QLocalSocket::UnconnectedState;
           }) == 12;
  }));
  flood.clear();
  EXPECT_EQ(running.StartLater({}).outcome, SessionGuard::Outcome::kHandedOver);
}

// A box shown while the request is taken runs an event loop, in which the client may go; the
// connection ends after the take, without an answer, and the guard serves on.
TEST(SessionGuardTest, AClientThatGoesWhileItsRequestIsTakenGetsNoAnswer) {
  RunningGuard running;
  std::unique_ptr<QLocalSocket> client = Connect(running.guard);
  running.take = [&] {
    client->abort();
    QEventLoop box;
    for (int i = 0; i < 20; ++i) box.processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  Send(*client, kRequest);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !running.taken.empty(); }));
  running.take = nullptr;
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(running.StartLater({}).outcome, SessionGuard::Outcome::kHandedOver);
  EXPECT_EQ(running.taken.size(), 2u);
}

}  // namespace
}  // namespace cellwarden::ui
