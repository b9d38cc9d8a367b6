// SPDX-License-Identifier: MIT
// The program entry on Windows: wires the monitor's services, the form logic and its Win32 view,
// then runs the message loop until the window is closed.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>

#include "monitor/base/unique_handle_windows.h"
#include "monitor/frettchen.h"
#include "ui/form/application_title.h"
#include "ui/form/main_form.h"
#include "ui/program/frettchen_factory.h"
#include "ui/program/program_services.h"
#include "ui/program/session_guard_windows.h"
#include "ui/window/command_line_windows.h"
#include "ui/window/dpi_scale_windows.h"
#include "ui/window/form_dialogs_windows.h"
#include "ui/window/form_window_windows.h"
#include "ui/window/message_boxes_windows.h"
#include "ui/window/start_up_windows.h"
#include "ui/window/tray_icon_windows.h"
#include "ui/window/ui_thread_windows.h"

namespace {

using namespace cellwarden;
using namespace cellwarden::ui;

// The icon's number in the program's resources.
constexpr WORD kMainIconResource = 1;

UniqueIcon LoadLargeIcon() {
  return UniqueIcon(static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kMainIconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
}

int RunMessageLoop(HWND main_window) {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Gives the window the tab key between its controls.
    if (IsDialogMessageA(main_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // With the manifest's Common Controls 6 the controls take the system's visual style.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // A second guard would raise a second alarm and hibernation request, and its log would empty
  // the first one's: a later start hands its command line to the running guard, and guards as
  // well only when that one does not answer.
  SessionMutex guard;
  if (const std::optional<int> handed_over = StartInSession(guard, kFormWindowClass))
    return *handed_over;
  const std::string title = ApplicationTitle(ProgramPath());
  auto ui_thread = std::make_shared<Win32UiThread>();
  const MonitorServices services =
      MakeProgramServices(ui_thread, std::make_shared<Win32MessageBoxes>(title));
  FrettchenFactory monitors(services);
  Win32FormDialogs dialogs(title);
  const UniqueIcon large_icon = LoadLargeIcon();
  // The tray's size: the system DPI's, as the taskbar is drawn at it.
  const UniqueIcon small_icon(LoadSmallIcon(GetModuleHandleA(nullptr), kMainIconResource));
  Win32TrayActions tray(small_icon.Get());

  TForm1 form({monitors, *services.pauser, dialogs, tray});
  Win32FormWindow window(form, large_icon.Get(), small_icon.Get(), *services.regional);
  dialogs.SetOwner(window.Handle());
  // A logoff may end the process before the message loop does.
  window.AtSessionEnd([&services] { FinishAlarmSounds(services); });
  tray.SetMainWindow(window.Handle());
  form.FormCreate(ProcessArguments());
  tray.SetTrayIcon(form.TrayIcon());
  window.ShowAtStartUp(ProcessStartUpShow());

  const int exit_code = RunMessageLoop(window.Handle());
  // Monitors still running are abandoned with the process; none may touch the window now.
  ui_thread->Shutdown();
  tray.SetTrayIcon(nullptr);
  FinishAlarmSounds(services);
  return exit_code;
}
