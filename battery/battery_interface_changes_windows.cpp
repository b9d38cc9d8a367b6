// SPDX-License-Identifier: MIT
#include <windows.h>
// Makes the battery class header define its interface GUIDs in this file.
#include <initguid.h>
// Only after the two above.
#include <batclass.h>
#include <dbt.h>

#include <atomic>

#include "battery/battery_interface_changes_windows.h"

namespace cellwarden::battery {

struct BatteryInterfaceChanges::Shared {
  std::atomic<bool> changed{false};
  std::atomic<bool> watching{false};
  UniqueKernelObject ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelObject stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

namespace {

using Shared = BatteryInterfaceChanges::Shared;
using UniqueNotification = UniqueHandle<HDEVNOTIFY, &UnregisterDeviceNotification>;

// Far longer than a thread needs to make its window or to end; the driver's making and its end
// wait no longer for it.
constexpr DWORD kThreadBoundMs = 2000;

LRESULT CALLBACK ChangesWindowProcedure(HWND window, UINT message, WPARAM event, LPARAM data) {
  if (message == WM_DEVICECHANGE &&
      (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE)) {
    auto* shared = reinterpret_cast<Shared*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (shared != nullptr) shared->changed = true;
    return TRUE;
  }
  return DefWindowProcW(window, message, event, data);
}

const wchar_t* ChangesWindowClass() {
  static const ATOM atom = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = ChangesWindowProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"CellwardenBatteryInterfaces";
    return RegisterClassW(&window_class);
  }();
  return atom == 0 ? nullptr : reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

UniqueNotification RegisterBatteryInterfaces(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVICE_BATTERY;
  return UniqueNotification(
      RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
}

// Serves the window until told to stop. The system announces a change by a message it sends,
// which only a thread that looks at its messages receives.
void ServeUntilStopped(Shared& shared) {
  const HANDLE stop = shared.stop.Get();
  while (MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

DWORD WINAPI WatchBatteryInterfaces(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  const wchar_t* window_class = ChangesWindowClass();
  const UniqueWindow window(window_class == nullptr
                                ? nullptr
                                : CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                  nullptr, GetModuleHandleW(nullptr), nullptr));
  if (window) SetWindowLongPtrW(window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shared));
  const UniqueNotification notification =
      window ? RegisterBatteryInterfaces(window.Get()) : UniqueNotification();
  // A change before the registration was not announced here, so it counts as one.
  shared->changed = true;
  shared->watching = static_cast<bool>(notification);
  SetEvent(shared->ready.Get());
  if (notification) ServeUntilStopped(*shared);
  shared->watching = false;
  return 0;
}

}  // namespace

BatteryInterfaceChanges::BatteryInterfaceChanges() : shared_(std::make_unique<Shared>()) {
  if (!shared_->ready || !shared_->stop) return;
  thread_.Reset(CreateThread(nullptr, 0, WatchBatteryInterfaces, shared_.get(), 0, nullptr));
  if (!thread_) return;
  // So that the change the registration counts is there before the first reading takes it.
  WaitForSingleObject(shared_->ready.Get(), kThreadBoundMs);
}

BatteryInterfaceChanges::~BatteryInterfaceChanges() {
  if (!thread_) return;
  SetEvent(shared_->stop.Get());
  if (WaitForSingleObject(thread_.Get(), kThreadBoundMs) != WAIT_OBJECT_0) {
    static_cast<void>(shared_.release());
  }
}

bool BatteryInterfaceChanges::Watching() const { return shared_->watching; }

bool BatteryInterfaceChanges::TakeChange() { return shared_->changed.exchange(false); }

}  // namespace cellwarden::battery
