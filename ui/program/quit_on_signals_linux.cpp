// SPDX-License-Identifier: MIT
#include "ui/program/quit_on_signals_linux.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace cellwarden::ui {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A handler may only do what is safe in a signal: it writes one byte for the event loop to find.
std::atomic<int> signal_write_end{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void WakeTheEventLoop(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // A full socket already holds a wake-up; the byte is not needed then.
  [[maybe_unused]] const ssize_t written = ::write(signal_write_end.load(), &byte, 1);
  errno = saved_errno;
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    return;  // the signals keep their default: the program ends at once, as it always could
  }
  read_end_ = UniqueFd(ends[0]);
  write_end_ = UniqueFd(ends[1]);
  signal_write_end.store(write_end_.Get());
  notifier_ = std::make_unique<QSocketNotifier>(read_end_.Get(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = WakeTheEventLoop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kQuitSignals) sigaction(signal_number, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  if (!notifier_) return;
  for (const int signal_number : kQuitSignals) std::signal(signal_number, SIG_DFL);
  signal_write_end.store(-1);
}

}  // namespace cellwarden::ui
