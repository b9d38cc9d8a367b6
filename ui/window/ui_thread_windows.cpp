// SPDX-License-Identifier: MIT
#include "ui/window/ui_thread_windows.h"

#include <algorithm>
#include <cstdint>

namespace cellwarden::ui {
namespace {

// Routes work from other threads and from timers to the UI thread through one message-only window.
// Posted messages and WM_TIMER arrive in Handle, which serves hand-overs, runs a lapsed deadline's
// routine or runs a one-shot timer's routine. When the thread pauses instead of pumping messages,
// SleepUntilWoken blocks on an event that Wake sets, while still answering sent messages. Timers
// and deadlines draw ids from one counter and keep their routines in separate maps; the deadline
// map has a mutex because deadlines may be dropped on other threads.
constexpr UINT kServeHandOvers = WM_APP + 1;
constexpr UINT kDeadlineLapsed = WM_APP + 2;  // the deadline's id in wparam
constexpr const char* kHandOverWindowClass = "CellwardenHandOver";

void RegisterHandOverWindowClass(WNDPROC procedure) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kHandOverWindowClass;
  RegisterClassA(&window_class);  // fails harmlessly when already registered
}

// Per thread, so a thread other than the one running Handle reads false.
thread_local bool serving_from_message_loop = false;

}  // namespace

bool Win32UiThread::ServingFromMessageLoop() { return serving_from_message_loop; }

Win32UiThread::Win32UiThread() : woken_event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  // The class must exist before the window is created, and `this` must be the last creation
  // argument, since WM_NCCREATE stores it as the owner.
  RegisterHandOverWindowClass(&OwnedWindowProcedure<Win32UiThread>);
  hand_over_window_.Reset(CreateWindowExA(0, kHandOverWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, GetModuleHandleA(nullptr), this));
}

// The window's last messages, on its way out, reach nobody.
Win32UiThread::~Win32UiThread() { ReleaseWindowOwner(hand_over_window_.Get()); }

void Win32UiThread::PostServing() { PostMessageA(hand_over_window_.Get(), kServeHandOvers, 0, 0); }

void Win32UiThread::SleepUntilWoken(std::chrono::milliseconds round) {
  const auto timeout = static_cast<DWORD>(round.count());
  const HANDLE woken = woken_event_.Get();
  // With one handle, WAIT_OBJECT_0 + 1 means a sent message arrived. A wake, a timeout and a sent
  // message all end the sleep, so returning does not prove that Wake was called.
  if (MsgWaitForMultipleObjects(1, &woken, FALSE, timeout, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    // Peeking delivers the sent messages; posted input stays queued until the wait is over.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void Win32UiThread::Wake() {
  UiThread::Wake();
  // The event resets itself and stays set until a wait consumes it, so a wake that comes just
  // before the sleep still ends it.
  SetEvent(woken_event_.Get());
}

void Win32UiThread::StartTimer(std::chrono::milliseconds delay, std::function<void()> routine) {
  const UINT_PTR id = next_timer_++;
  // If no timer can be set, the routine is dropped and never runs.
  if (SetTimer(hand_over_window_.Get(), id, static_cast<UINT>(delay.count()), nullptr) == 0) return;
  timers_.emplace(id, std::move(routine));
}

// The timer's callbacks only post, so waiting for them in the destructor never waits for the
// UI thread.
class Win32UiThread::PoolDeadline final : public Deadline {
 public:
  PoolDeadline(Win32UiThread& ui, UINT_PTR id)
      : ui_(ui), id_(id), timer_(CreateThreadpoolTimer(&Lapsed, this, nullptr)) {}

  ~PoolDeadline() override {
    if (timer_ != nullptr) {
      // Order matters: disarm first, then cancel queued callbacks and wait for running ones, so
      // that Lapsed cannot use this object once it is gone.
      SetThreadpoolTimer(timer_, nullptr, 0, 0);
      WaitForThreadpoolTimerCallbacks(timer_, TRUE);
      CloseThreadpoolTimer(timer_);
    }
    ui_.DropDeadline(id_);
  }

  void SetAfter(std::chrono::milliseconds delay) override {
    if (timer_ == nullptr) return;
    // Negative: relative to now, in units of 100 ns.
    const auto due = static_cast<std::uint64_t>(-std::max<int64_t>(delay.count(), 0) * 10000);
    // For 5 ms, due is -50000, split into low word 0xFFFF3CB0 and high word 0xFFFFFFFF. A negative
    // delay counts as zero and lapses at once.
    FILETIME due_time{static_cast<DWORD>(due), static_cast<DWORD>(due >> 32)};
    SetThreadpoolTimer(timer_, &due_time, 0, 0);
  }

 private:
  static VOID CALLBACK Lapsed(PTP_CALLBACK_INSTANCE, PVOID self, PTP_TIMER) {
    const auto& deadline = *static_cast<const PoolDeadline*>(self);
    PostMessageA(deadline.ui_.hand_over_window_.Get(), kDeadlineLapsed, deadline.id_, 0);
  }

  Win32UiThread& ui_;
  const UINT_PTR id_;
  const PTP_TIMER timer_;
};

std::unique_ptr<Deadline> Win32UiThread::MakeDeadline(std::function<void()> routine) {
  const UINT_PTR id = next_timer_++;
  {
    std::lock_guard lock(deadlines_mutex_);
    deadlines_.emplace(id, std::move(routine));
  }
  return std::make_unique<PoolDeadline>(*this, id);
}

void Win32UiThread::RunLapsedDeadline(UINT_PTR id) {
  std::function<void()> routine;
  {
    std::lock_guard lock(deadlines_mutex_);
    const auto deadline = deadlines_.find(id);
    if (deadline == deadlines_.end()) return;  // gone since its lapse was posted
    // A copy, since the routine may drop its own deadline.
    routine = deadline->second;
  }
  // Called outside the lock, because a routine that drops its deadline takes the same mutex in
  // DropDeadline.
  if (!ShutDown()) routine();
}

void Win32UiThread::DropDeadline(UINT_PTR id) {
  std::lock_guard lock(deadlines_mutex_);
  deadlines_.erase(id);
}

LRESULT Win32UiThread::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kServeHandOvers) {
    serving_from_message_loop = true;
    ServeHandOvers();
    serving_from_message_loop = false;
    return 0;
  }
  if (message == kDeadlineLapsed) {
    RunLapsedDeadline(wparam);
    return 0;
  }
  if (message == WM_TIMER) {
    // Each of these timers fires once.
    KillTimer(window, wparam);
    const auto timer = timers_.find(wparam);
    if (timer == timers_.end()) return 0;
    // Taken out of the map before it runs, so the routine may start new timers freely.
    const std::function<void()> routine = std::move(timer->second);
    timers_.erase(timer);
    routine();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace cellwarden::ui
