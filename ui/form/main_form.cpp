// SPDX-License-Identifier: MIT
#include "ui/form/main_form.h"

#include <exception>

#include "monitor/base/integer_text.h"

namespace cellwarden::ui {
namespace {

constexpr size_t kArgumentCount = 5;
constexpr int32_t kRestartWait = 2500;
constexpr const char* kStartCaption = "start monitoring";

// An option argument of 1 checks its box, any other integer unchecks it, and a text that is no
// integer leaves the box alone.
void SetFromArgument(CheckBox& box, const std::string& argument) {
  if (const std::optional<int32_t> value = TryParseIntegerText(argument))
    box.SetChecked(*value == 1);
}

int32_t Flag(const CheckBox& box) { return box.Checked() ? 1 : 0; }

// Marks a restart as under way for as long as it lives.
class RestartUnderway {
 public:
  explicit RestartUnderway(bool& flag) : flag_(flag) { flag_ = true; }
  ~RestartUnderway() { flag_ = false; }
  RestartUnderway(const RestartUnderway&) = delete;
  RestartUnderway& operator=(const RestartUnderway&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string_view LaterStartLine(LaterStartOutcome outcome) {
  switch (outcome) {
    case LaterStartOutcome::kRestarted:
      return "Cellwarden is already running; it now guards with the settings given";
    case LaterStartOutcome::kStarted:
      return "Cellwarden is already running; it was not guarding and now guards again";
    case LaterStartOutcome::kUnchanged:
      return "Cellwarden is already running and guarding; its window was brought to the front";
    case LaterStartOutcome::kBusy:
      return "Cellwarden is already running and restarting its monitor; its window was brought "
             "to the front";
    case LaterStartOutcome::kFailed:
      break;
  }
  return "Cellwarden is already running, but could not start monitoring; its window tells why";
}

TForm1::TForm1(FormServices services) : services_(services) {
  CheckBox1.SetOnClick([this] { CheckBox1Click(); });
  CheckBox4.SetOnClick([this] { CheckBox1Click(); });
  CheckBox2.SetOnClick([this] { CheckBox2Click(); });
}

void TForm1::FormCreate(const std::vector<std::string>& arguments) {
  ReportingFailures([&] {
    values_.threshold = ApplyArguments(arguments);
    CreateTrayIcon();
    Umin.SetText(std::to_string(values_.threshold));
    monitoring();
    RadioButton1.SetChecked(true);
    RadioButton1.SetEnabled(false);
    RadioButton2.SetEnabled(false);
  });
}

int32_t TForm1::ApplyArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() != kArgumentCount) {
    CheckBox4.SetChecked(true);
    return FormValues::kDefaultThreshold;
  }
  SetFromArgument(CheckBox4, arguments[1]);
  SetFromArgument(CheckBox1, arguments[2]);
  SetFromArgument(CheckBox2, arguments[3]);
  SetFromArgument(CheckBox3, arguments[4]);
  const std::optional<int32_t> threshold = TryParseIntegerText(arguments[0]);
  return threshold && *threshold >= 0 ? *threshold : FormValues::kDefaultThreshold;
}

void TForm1::CreateTrayIcon() {
  tray_icon_ = std::make_unique<CoolTrayIcon>(services_.tray);
  tray_icon_->SetHint("Cellwarden");
  tray_icon_->SetMinimizeToTray(true);
  tray_icon_->SetShowformOnTrayIconClick(true);
  tray_icon_->SetPersistenttrayIcon(false);
}

void TForm1::monitoring() {
  if (const std::optional<int32_t> threshold = AcceptedThreshold()) StartMonitor(*threshold);
}

std::optional<int32_t> TForm1::AcceptedThreshold() {
  const std::optional<int32_t> threshold = TryParseIntegerText(Umin.Text());
  if (!threshold) {
    services_.dialogs.ShowMessage("this is no correct voltage!");
    return std::nullopt;
  }
  if (*threshold < 0) {
    services_.dialogs.ShowMessage("this voltage seems too low!");
    return std::nullopt;
  }
  return threshold;
}

void TForm1::StartMonitor(int32_t threshold) {
  values_.threshold = threshold;
  Umindisp.SetText(std::to_string(values_.threshold));

  values_.message = Flag(CheckBox4);
  values_.sound = Flag(CheckBox1);
  values_.hibernate = Flag(CheckBox2);
  values_.force = Flag(CheckBox3);
  try {
    values_.monitor =
        services_.monitors.Create(RunningSettings(), {&current, &Label5, &timeleft, &Button2});
  } catch (...) {
    // The previous monitor, if any, has been asked to stop: none guards now, and the button must
    // not say otherwise.
    values_.monitor.reset();
    Button2.SetText(kStartCaption);
    throw;
  }
  Button2.SetText("actualize");
}

MonitorSettings TForm1::RunningSettings() const {
  MonitorSettings settings;
  settings.threshold_mv = values_.threshold;
  settings.message = values_.message == 1;
  settings.sound = values_.sound == 1;
  settings.hibernate = values_.hibernate == 1;
  settings.force = values_.force == 1;
  settings.log = logbox.Checked();
  return settings;
}

void TForm1::Button2Click() {
  ReportingFailures([this] {
    // A threshold the window refuses must not cost the guard that runs.
    if (const std::optional<int32_t> threshold = AcceptedThreshold()) Restart(*threshold);
  });
}

void TForm1::Restart(int32_t threshold) {
  const RestartUnderway underway(restarting_);
  if (values_.monitor) values_.monitor->RequestStop();
  services_.pauser.TimedPause(kRestartWait);
  FlipRestartIndicator();
  StartMonitor(threshold);
}

bool TForm1::Guarding() const { return values_.monitor && values_.monitor->Guarding(); }

LaterStartOutcome TForm1::TakeLaterStart(const std::vector<std::string>& arguments) {
  // Sent messages and socket requests can arrive inside the restart's wait; the restart under
  // way will leave a guard running.
  if (restarting_) return LaterStartOutcome::kBusy;
  LaterStartOutcome outcome = LaterStartOutcome::kFailed;
  ReportingFailures([&] {
    const bool brings_settings = arguments.size() == kArgumentCount;
    std::optional<int32_t> threshold;
    if (brings_settings) {
      ResetOptionBoxes();
      threshold = ApplyArguments(arguments);
      Umin.SetText(std::to_string(*threshold));
    }
    const bool differs = brings_settings && !SameOptions(*threshold);
    if (!differs && Guarding()) {
      outcome = LaterStartOutcome::kUnchanged;
      return;
    }
    if (!threshold) threshold = ShownOrLastThreshold();
    outcome = LaterStartOutcome::kFailed;
    Restart(*threshold);
    outcome = differs ? LaterStartOutcome::kRestarted : LaterStartOutcome::kStarted;
  });
  return outcome;
}

// Whether a monitor started now, with `threshold`, would run with the options of the last one.
bool TForm1::SameOptions(int32_t threshold) const {
  return threshold == values_.threshold && Flag(CheckBox4) == values_.message &&
         Flag(CheckBox1) == values_.sound && Flag(CheckBox2) == values_.hibernate &&
         Flag(CheckBox3) == values_.force;
}

// A start without settings only asks for a guard: a threshold half typed into the window is no
// reason to leave the battery unguarded, so the last one started stands in for it.
int32_t TForm1::ShownOrLastThreshold() {
  const std::optional<int32_t> shown = TryParseIntegerText(Umin.Text());
  if (shown && *shown >= 0) return *shown;
  Umin.SetText(std::to_string(values_.threshold));
  return values_.threshold;
}

// The boxes as the window first shows them, so the start-up rules give the same states again.
void TForm1::ResetOptionBoxes() {
  CheckBox2.SetChecked(false);
  CheckBox1.SetChecked(false);
  CheckBox4.SetChecked(false);
  CheckBox3.SetChecked(false);
  for (CheckBox* box : {&CheckBox4, &CheckBox1, &CheckBox2, &CheckBox3}) box->SetEnabled(true);
}

void TForm1::FlipRestartIndicator() {
  if (RadioButton1.Checked()) {
    RadioButton1.SetChecked(false);
    RadioButton2.SetChecked(true);
  } else {
    RadioButton2.SetChecked(false);
    RadioButton1.SetChecked(true);
  }
}

// Looks at "Sound" whichever of its two boxes was clicked.
void TForm1::CheckBox1Click() { CheckBox2.SetEnabled(!CheckBox1.Checked()); }

void TForm1::CheckBox2Click() {
  if (CheckBox2.Checked()) {
    CheckBox1.SetEnabled(false);
    CheckBox4.SetChecked(false);
    CheckBox4.SetEnabled(false);
  } else {
    CheckBox1.SetEnabled(true);
    CheckBox4.SetEnabled(true);
  }
}

void TForm1::Click(std::string_view name) {
  Control* control = FindControl(name);
  if (control == nullptr || !control->Enabled()) return;
  if (control == &Button2) {
    Button2Click();
  } else if (control == &RadioButton1) {
    ClickRadioButton(RadioButton1, RadioButton2);
  } else if (control == &RadioButton2) {
    ClickRadioButton(RadioButton2, RadioButton1);
  } else if (CheckBox* box = control->AsCheckBox()) {
    ReportingFailures([box] { box->Click(); });
  }
}

// Radio buttons of one window exclude each other, as the user sees them.
void TForm1::ClickRadioButton(RadioButton& clicked, RadioButton& other) {
  clicked.SetChecked(true);
  other.SetChecked(false);
}

Control* TForm1::FindControl(std::string_view name) {
  Control* const controls[] = {&Umin,     &Label6,    &Button2,   &RadioButton1, &RadioButton2,
                               &Label1,   &logbox,    &current,   &mV,           &Label3,
                               &Umindisp, &Label2,    &Label7,    &timeleft,     &Label4,
                               &Label5,   &CheckBox4, &CheckBox1, &CheckBox2,    &CheckBox3};
  for (Control* control : controls) {
    if (control->Name() == name) return control;
  }
  return nullptr;
}

void TForm1::ReportingFailures(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    services_.dialogs.ShowError(ErrorReportText(failure.what()));
  }
}

}  // namespace cellwarden::ui
