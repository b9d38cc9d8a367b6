// SPDX-License-Identifier: MIT
#include "monitor/timed_pause.h"

#include <algorithm>
#include <thread>

namespace cellwarden {
namespace {
// The UI thread looks at the pause again at least this often.
constexpr std::chrono::milliseconds kUiWaitRound{1000};
}  // namespace

pause::pause(int32_t milliseconds)
    : end_(Clock::now() + std::chrono::milliseconds(std::max<int32_t>(milliseconds, 0))) {}

void TimedPause(int32_t milliseconds, UiThread& ui) {
  const pause waiting(milliseconds);
  if (ui.IsCurrent()) {
    ui.WaitServingHandOversUntil(waiting.End(), kUiWaitRound);
    return;
  }
  // sleep_until may wake early on a signal; the pause is over only at its end.
  while (!waiting.Ended()) std::this_thread::sleep_until(waiting.End());
}

void ThreadPauser::TimedPause(int32_t milliseconds) { cellwarden::TimedPause(milliseconds, ui_); }

}  // namespace cellwarden
