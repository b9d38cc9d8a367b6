// SPDX-License-Identifier: MIT
// The Linux program: the window on Qt, with the program's services wired in.
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "battery/battery_queries.h"
#include "battery/power_supply_driver_linux.h"
#include "monitor/frettchen.h"
#include "monitor/journal.h"
#include "ui/form/application_title.h"
#include "ui/form/command_line.h"
#include "ui/form/main_form.h"
#include "ui/form/usage.h"
#include "ui/program/frettchen_factory.h"
#include "ui/program/graphical_session_linux.h"
#include "ui/program/platform_choice_linux.h"
#include "ui/program/program_services.h"
#include "ui/program/quit_on_signals_linux.h"
#include "ui/program/session_guard_linux.h"
#include "ui/window/caret_rest_linux.h"
#include "ui/window/form_window_linux.h"
#include "ui/window/message_boxes_linux.h"
#include "ui/window/tray_icon_linux.h"
#include "ui/window/ui_thread_linux.h"

namespace {

using namespace cellwarden;

// The program file, not whatever name it was started by.
std::string ProgramFilePath(const char* argv0) {
  std::error_code failed;
  const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string(argv0) : file.string();
}

// A program that lies in a build folder: its developer can run the demo battery from there.
bool RunsFromABuildFolder() {
  std::error_code failed;
  const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", failed);
  return !failed && std::filesystem::exists(file.parent_path() / "CMakeCache.txt", failed);
}

// A machine without a battery would only show a window whose readings never come.
void SayWhenNoBatteryIsFound(battery::BatteryDriver& driver) {
  std::string path;
  battery::FindBatteryPath(driver, path);
  if (!path.empty()) return;
  std::cerr << "No battery found in " << battery::PowerSupplyRoot();
  if (RunsFromABuildFolder()) std::cerr << "; to watch it with a demo battery, run: make demo";
  std::cerr << std::endl;
}

// False when the text could not be written (a closed or full standard output).
bool PrintedOnStandardOutput(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const char* size : {"16", "32", "48", "64"}) {
    icon.addFile(QString(":/icons/cellwarden-%1.png").arg(size));
  }
  return icon;
}

// A later start hands its arguments to the running guard and ends, saying what that one did. One
// that gets no answer guards as well: two guards for a while are better than none.
bool HandedOverToRunningGuard(ui::SessionGuard& guard, const std::vector<std::string>& arguments) {
  const ui::SessionGuard::HandOver hand_over = guard.TakeOverOrHandOver(arguments);
  switch (hand_over.outcome) {
    case ui::SessionGuard::Outcome::kGuard:
      return false;
    case ui::SessionGuard::Outcome::kHandedOver:
      if (hand_over.arguments_dropped) {
        std::cerr << "Cellwarden: the arguments are too long to hand over; the running guard was "
                     "asked without them"
                  << std::endl;
      }
      std::cerr << ui::LaterStartLine(hand_over.answer) << std::endl;
      return true;
    case ui::SessionGuard::Outcome::kNoAnswer:
      break;
  }
  const std::string line =
      "Cellwarden is already running, but did not answer within 5 s; this start guards as well";
  std::cerr << line << std::endl;
  Journal::CreateForPlatform()->Record(JournalPriority::kWarning, line);
  return false;
}

// Later starts hand their arguments to this window. One that cannot reach it guards as well. A
// box opened while one waits comes from a monitor that failed to start: it hears that first.
void ServeLaterStarts(ui::SessionGuard& guard, ui::TForm1& form, ui::QtFormDialogs& dialogs) {
  dialogs.SetBeforeEachBox(
      [&guard] { guard.AnswerLaterStartsBeingTaken(ui::LaterStartOutcome::kFailed); });
  const std::string failure =
      guard.ServeLaterStarts([&form](const std::vector<std::string>& later_arguments) {
        if (ui::CoolTrayIcon* tray_icon = form.TrayIcon()) tray_icon->BringBack();
        return form.TakeLaterStart(later_arguments);
      });
  if (failure.empty()) return;
  const std::string line =
      "Cellwarden cannot take later starts (" + failure + "); each will guard by itself";
  std::cerr << line << std::endl;
  Journal::CreateForPlatform()->Record(JournalPriority::kWarning, line);
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window is made, so also where no display can be opened.
  if (const std::optional<std::string> text = ui::TextAskedFor(ui::ArgumentsFromArgv(argc, argv))) {
    return PrintedOnStandardOutput(*text) ? 0 : 1;
  }
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> arguments = ui::ArgumentsFromArgv(argc, argv);
  const std::string title = ui::ApplicationTitle(ProgramFilePath(argv[0]));

  // Qt would abort, with a hint at reinstalling, where no display answers.
  if (const std::optional<std::string> line = ui::NoGraphicalSessionLine()) {
    std::cerr << *line << std::endl;
    return 1;
  }

  // Qt never sees the program's arguments: "-style" or "-platform" are thresholds and options
  // like any other text.
  static char qt_program[] = "cellwarden";
  static char* qt_argv[] = {qt_program, nullptr};
  static int qt_argc = 1;
  ui::PreferXWaylandOnWaylandSessions();
  QApplication application(qt_argc, qt_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // A StatusNotifier tray shows the application's name as its item's title, and a Wayland
  // compositor finds the menu entry by the desktop file's name.
  QApplication::setApplicationName("Cellwarden");
  QApplication::setDesktopFileName("cellwarden");

  // A second guard would raise a second alarm and hibernation request, and its log would empty
  // the first one's.
  ui::SessionGuard guard(ui::SessionGuard::RuntimeFolder(), ui::SessionGuard::KeyOfThisSession());
  if (HandedOverToRunningGuard(guard, arguments)) return 0;
  const ui::QuitOnSignals quit_on_signals;
  const QIcon icon = ProgramIcon();
  QApplication::setWindowIcon(icon);
  const ui::CaretRest caret_rest;

  auto ui_thread = std::make_shared<ui::QtUiThread>();
  const MonitorServices services = ui::MakeProgramServices(
      ui_thread, std::make_shared<ui::QtAlarmMessageBoxes>(title, *ui_thread));
  SayWhenNoBatteryIsFound(*services.battery);
  ui::FrettchenFactory monitors(services);
  ui::QtFormDialogs dialogs(title);

  ui::FormWindow window;
  ui::QtTrayActions tray(window, icon);
  ui::TForm1 form({monitors, *services.pauser, dialogs, tray});
  window.Bind(form, *services.regional->Current());
  form.FormCreate(arguments);
  if (ui::CoolTrayIcon* tray_icon = form.TrayIcon()) tray.ConnectTo(*tray_icon);
  ServeLaterStarts(guard, form, dialogs);
  window.show();

  const int result = QApplication::exec();

  if (ui::CoolTrayIcon* tray_icon = form.TrayIcon()) tray_icon->WindowDestroyed();
  ui_thread->Shutdown();
  FinishAlarmSounds(services);
  // Monitors still running are abandoned with the process. Ending it here, before any
  // destructor runs, leaves none of them a destroyed object to meet on its way out.
  std::fflush(nullptr);
  std::_Exit(result);
}
