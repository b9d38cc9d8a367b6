// The program entry on Windows: wires the monitor's services, the form logic and its Win32 view,
// then runs the message loop until the window is closed.
#include <windows.h>

#include <memory>
#include <string>

#include "monitor/frettchen.h"
#include "ui/application_title.h"
#include "ui/command_line_windows.h"
#include "ui/form_dialogs_windows.h"
#include "ui/form_window_windows.h"
#include "ui/main_form.h"
#include "ui/message_boxes_windows.h"
#include "ui/monitor_factory.h"
#include "ui/start_up_windows.h"
#include "ui/tray_icon_windows.h"
#include "ui/ui_thread_windows.h"
#include "ui/win32_handles_windows.h"

namespace {

using namespace cellwarden;
using namespace cellwarden::ui;

// The icon's number in the program's resources.
constexpr WORD kMainIconResource = 1;

// Stand-in until the mixer backend is in: the loud beep is the plain one, at the asked pitch.
class PlainBeepStandIn final : public alarm::AlarmSound {
 public:
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override {
    ::Beep(frequency_hz, duration_ms);
  }
  void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t) override {
    ::Beep(frequency_hz, duration_ms);
  }
};

// Stand-in until the file log is in: readings are not written.
class NoVoltageLogStandIn final : public VoltageLog {
 public:
  void StartVoltageLog(const std::string&) override {}
  void AppendVoltageLog(double, const std::string&) override {}
};

UniqueIcon LoadProgramIcon(int width_metric, int height_metric) {
  return UniqueIcon(static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kMainIconResource), IMAGE_ICON,
                 GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), 0)));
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
  const std::string title = ApplicationTitle(ProgramPath());
  auto ui_thread = std::make_shared<Win32UiThread>();
  auto regional = std::make_shared<RegionalSettingsSnapshot>(ReadRegionalSettings());
  FrettchenFactory monitors(MonitorServices{
      battery::BatteryDriver::Create(), Clock::CreateLocal(),
      std::make_shared<ThreadPauser>(*ui_thread), ui_thread, regional,
      std::make_shared<PlainBeepStandIn>(), std::make_shared<Win32MessageBoxes>(title),
      alarm::PowerManagement::Create(), std::make_shared<NoVoltageLogStandIn>()});
  ThreadPauser pauser(*ui_thread);
  Win32FormDialogs dialogs(title);
  const UniqueIcon large_icon = LoadProgramIcon(SM_CXICON, SM_CYICON);
  const UniqueIcon small_icon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
  Win32TrayHost tray(small_icon.Get());

  TForm1 form({monitors, pauser, dialogs, tray});
  Win32FormWindow window(form, large_icon.Get(), small_icon.Get(), *regional);
  dialogs.SetOwner(window.Handle());
  tray.SetMainWindow(window.Handle());
  form.FormCreate(ProcessArguments());
  tray.SetTrayIcon(form.TrayIcon());
  window.ShowAtStartUp(ProcessStartUpShow());

  const int exit_code = RunMessageLoop(window.Handle());
  // Monitors still running are abandoned with the process; none may touch the window now.
  ui_thread->Shutdown();
  tray.SetTrayIcon(nullptr);
  return exit_code;
}
