#include "monitor/timed_pause.h"

#include <chrono>

namespace cellwarden {
namespace {
// The UI thread looks at the pause again at least this often.
constexpr std::chrono::milliseconds kUiWaitRound{1000};
}  // namespace

pause::pause(int32_t milliseconds, std::function<void()> on_end)
    : milliseconds_(milliseconds), on_end_(std::move(on_end)), thread_([this] {
        if (milliseconds_ > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds_));
        ended_.store(true, std::memory_order_release);
        if (on_end_) on_end_();
      }) {}

pause::~pause() { thread_.join(); }

void TimedPause(int32_t milliseconds, UiThread& ui) {
  if (!ui.IsCurrent()) {
    pause waiting(milliseconds);
    return;  // the destructor waits for the pause thread to end
  }
  pause waiting(milliseconds, [&ui] { ui.WakeWaiter(); });
  ui.WaitServingHandOvers([&waiting] { return waiting.Ended(); }, kUiWaitRound);
}

void ThreadPauser::TimedPause(int32_t milliseconds) { cellwarden::TimedPause(milliseconds, ui_); }

}  // namespace cellwarden
