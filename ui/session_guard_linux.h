// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace cellwarden::ui {

// One guard per session: a lock and a local socket in the user's runtime folder. The first run
// holds the lock and listens; a later start finds the lock held and asks the running one, over
// the socket, to bring its window back. The lock of a run that crashed is taken over.
class SessionGuard {
 public:
  // `folder`: where the lock and the socket live, the user's runtime folder.
  explicit SessionGuard(const QString& folder);
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

  enum class Outcome {
    kGuard,        // this process guards the session
    kBroughtBack,  // the running guard has brought its window back
    kNoAnswer,     // a guard runs, but it did not answer
  };

  // At start-up: takes the session over, or asks the running guard to bring its window back. A
  // guard that ends meanwhile leaves the session to this process.
  Outcome TakeOverOrBringBack();

  // The guard: calls `show` on the UI thread for every later start, as long as this lives.
  void ServeLaterStarts(std::function<void()> show);

  // The user's runtime folder ($XDG_RUNTIME_DIR, or Qt's stand-in for it).
  static QString RuntimeFolder();

 private:
  QString socket_path_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace cellwarden::ui
