// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_linux.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "monitor/base/unique_fd_linux.h"

namespace cellwarden::ui {
namespace {

thread_local bool serving_from_event_loop = false;

class DeadlineWatcher;

// What a deadline sets and its watcher waits on. Both hold it, so the descriptor closes once
// both have gone, after the watcher's notifier.
struct DeadlineTimer {
  explicit DeadlineTimer(UniqueFd timer_fd) : fd(std::move(timer_fd)) {}
  const UniqueFd fd;
  std::mutex mutex;
  DeadlineWatcher* watcher = nullptr;  // until it goes or is sent away
};

// Any thread; a zero delay stops the timer.
void ArmTimer(const DeadlineTimer& timer, std::chrono::nanoseconds delay) {
  itimerspec setting{};
  setting.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000000000);
  setting.it_value.tv_nsec = static_cast<long>(delay.count() % 1000000000);
  timerfd_settime(timer.fd.Get(), 0, &setting, nullptr);
}

// Lives on the UI thread and runs the routine at each lapse that its event loop sees. A child of
// the application, so that a watcher never sent away goes with it at the end.
class DeadlineWatcher final : public QObject {
 public:
  DeadlineWatcher(std::shared_ptr<DeadlineTimer> timer,
                  std::shared_ptr<const std::atomic<bool>> closed, std::function<void()> routine)
      : QObject(QCoreApplication::instance()),
        timer_(std::move(timer)),
        closed_(std::move(closed)),
        routine_(std::move(routine)),
        notifier_(timer_->fd.Get(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Lapse(); });
    std::lock_guard lock(timer_->mutex);
    timer_->watcher = this;
  }

  ~DeadlineWatcher() override {
    std::lock_guard lock(timer_->mutex);
    if (timer_->watcher == this) timer_->watcher = nullptr;
  }

 private:
  void Lapse() {
    std::uint64_t lapses = 0;
    // A deadline set again since it lapsed reads nothing: its new time has not come.
    if (::read(timer_->fd.Get(), &lapses, sizeof lapses) != sizeof lapses) return;
    if (closed_->load()) return;
    routine_();
  }

  const std::shared_ptr<DeadlineTimer> timer_;
  const std::shared_ptr<const std::atomic<bool>> closed_;
  const std::function<void()> routine_;
  QSocketNotifier notifier_;  // the last member, so that it goes before the timer may close
};

class TimerFdDeadline final : public Deadline {
 public:
  explicit TimerFdDeadline(std::shared_ptr<DeadlineTimer> timer) : timer_(std::move(timer)) {}

  // The watcher belongs to the UI thread, which deletes it when it comes to it.
  ~TimerFdDeadline() override {
    std::lock_guard lock(timer_->mutex);
    ArmTimer(*timer_, std::chrono::nanoseconds(0));  // a lapse not read yet reads nothing now
    if (timer_->watcher != nullptr) timer_->watcher->deleteLater();
    timer_->watcher = nullptr;
  }

  void SetAfter(std::chrono::milliseconds delay) override {
    // At least a nanosecond: zero would stop the timer instead of letting it lapse at once.
    ArmTimer(*timer_, std::max<std::chrono::nanoseconds>(delay, std::chrono::nanoseconds(1)));
  }

 private:
  const std::shared_ptr<DeadlineTimer> timer_;
};

}  // namespace

bool QtUiThread::Post(std::function<void()> routine) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(routine), Qt::QueuedConnection);
  return true;
}

void QtUiThread::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  deadlines_closed_->store(true);
  UiThread::Shutdown();
}

void QtUiThread::PostServing() {
  Post([this] {
    serving_from_event_loop = true;
    ServeHandOvers();
    serving_from_event_loop = false;
  });
}

void QtUiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  // Whole seconds are close enough for what waits here, and timers due together share a wakeup.
  QTimer::singleShot(delay, Qt::VeryCoarseTimer, QCoreApplication::instance(), std::move(routine));
}

std::unique_ptr<Deadline> QtUiThread::MakeDeadline(std::function<void()> routine) {
  // The monotonic clock, like the watch's, does not count the system's sleep.
  UniqueFd fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!fd.Valid()) return UiThread::MakeDeadline(std::move(routine));
  auto timer = std::make_shared<DeadlineTimer>(std::move(fd));
  new DeadlineWatcher(timer, deadlines_closed_, std::move(routine));
  return std::make_unique<TimerFdDeadline>(std::move(timer));
}

bool QtUiThread::ServingFromEventLoop() { return serving_from_event_loop; }

}  // namespace cellwarden::ui
