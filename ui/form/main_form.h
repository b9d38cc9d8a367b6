// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/timed_pause.h"
#include "ui/form/form_controls.h"
#include "ui/form/form_dialogs.h"
#include "ui/form/monitor_factory.h"
#include "ui/form/tray_icon.h"

namespace cellwarden::ui {

// What the window works with; all of it outlives the window.
struct FormServices {
  MonitorFactory& monitors;
  Pauser& pauser;  // the restart's wait, which goes on serving hand-overs on the UI thread
  FormDialogs& dialogs;
  TrayActions& tray;
};

// The values the window keeps for the whole process; a monitor's settings are taken from them.
struct FormValues {
  static constexpr int32_t kDefaultThreshold = 9300;

  int32_t threshold = kDefaultThreshold;  // mV
  int32_t message = 0;                    // the options, 0 or 1
  int32_t sound = 0;
  int32_t hibernate = 0;
  int32_t force = 0;
  std::shared_ptr<Monitor> monitor;  // the most recently started one, to stop it
};

// What a later start of the program, handed over to the running window, has done.
enum class LaterStartOutcome {
  kRestarted,  // it brought other settings: they were taken and monitoring restarted with them
  kStarted,    // no monitor was guarding: one was started with the window's settings
  kUnchanged,  // a monitor guards with the same settings: nothing but the window coming back
  kBusy,       // a restart was under way, which leaves a monitor guarding
  kFailed,     // the monitor could not be started; the window reports why
};

// The line the later start prints for `outcome`.
std::string_view LaterStartLine(LaterStartOutcome outcome);

// The main window's logic, without a toolkit: its controls as models that a view mirrors, and
// its handlers. Everything runs on the UI thread. A failure that escapes a handler is shown by
// the error report.
class TForm1 {
 public:
  explicit TForm1(FormServices services);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Before the window is first shown: takes threshold and options from the arguments after the
  // program's path, makes the tray icon and starts the first monitor.
  void FormCreate(const std::vector<std::string>& arguments);

  // Starts a monitor from what the window shows now.
  void monitoring();

  void Button2Click();

  // A later start's arguments (after the program's path), on the UI thread of the running window.
  // Five arguments are settings, read as at start-up; any other count brings none (a start from
  // the menu only asks for the window).
  LaterStartOutcome TakeLaterStart(const std::vector<std::string>& arguments);
  void CheckBox1Click();
  void CheckBox2Click();

  // A user's click on the named control, as the view reports it. Disabled controls take none.
  void Click(std::string_view name);

  Control* FindControl(std::string_view name);
  CoolTrayIcon* TrayIcon() { return tray_icon_.get(); }
  const FormValues& Values() const { return values_; }

  Control Umin{"Umin", "0"};
  Control Label6{"Label6", "mV"};
  Control Button2{"Button2", "actualize"};
  RadioButton RadioButton1{"RadioButton1"};
  RadioButton RadioButton2{"RadioButton2"};
  Control Label1{"Label1", "last"};
  CheckBox logbox{"logbox", "log"};
  Control current{"current", "0"};
  Control mV{"mV", "mV"};
  Control Label3{"Label3", "minimum"};
  Control Umindisp{"Umindisp", "0"};
  Control Label2{"Label2", "mV"};
  Control Label7{"Label7", "time left (beta):"};
  Control timeleft{"timeleft", "n/a"};
  Control Label4{"Label4", "Fully charged Capacity:"};
  Control Label5{"Label5", "n/A"};
  CheckBox CheckBox4{"CheckBox4", "Message"};
  CheckBox CheckBox1{"CheckBox1", "Sound"};
  CheckBox CheckBox2{"CheckBox2", "Hibernate"};
  CheckBox CheckBox3{"CheckBox3", "Force"};

 private:
  // Sets the boxes from the arguments and returns the threshold they give.
  int32_t ApplyArguments(const std::vector<std::string>& arguments);
  void CreateTrayIcon();
  // The threshold typed into Umin, or nullopt after telling the user why it is refused.
  std::optional<int32_t> AcceptedThreshold();
  void StartMonitor(int32_t threshold);
  void Restart(int32_t threshold);
  MonitorSettings RunningSettings() const;
  bool Guarding() const;
  bool SameOptions(int32_t threshold) const;
  int32_t ShownOrLastThreshold();
  void ResetOptionBoxes();
  void FlipRestartIndicator();
  void ClickRadioButton(RadioButton& clicked, RadioButton& other);
  void ReportingFailures(const std::function<void()>& handler);

  FormServices services_;
  FormValues values_;
  std::unique_ptr<CoolTrayIcon> tray_icon_;
  bool restarting_ = false;
};

}  // namespace cellwarden::ui
