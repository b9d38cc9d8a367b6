#include "ui/main_form.h"

#include <exception>

#include "monitor/base/integer_text.h"

namespace cellwarden::ui {
namespace {

constexpr size_t kArgumentCount = 5;
constexpr int32_t kRestartWait = 2500;

// An option argument of 1 checks its box, any other integer unchecks it, and a text that is no
// integer leaves the box alone.
void SetFromArgument(CheckBox& box, const std::string& argument) {
  if (const std::optional<int32_t> value = TryParseIntegerText(argument))
    box.SetChecked(*value == 1);
}

int32_t Flag(const CheckBox& box) { return box.Checked() ? 1 : 0; }

}  // namespace

TForm1::TForm1(FormServices services) : services_(services) {
  CheckBox1.SetOnClick([this] { CheckBox1Click(); });
  CheckBox4.SetOnClick([this] { CheckBox1Click(); });
  CheckBox2.SetOnClick([this] { CheckBox2Click(); });
}

void TForm1::FormCreate(const std::vector<std::string>& arguments) {
  ReportingFailures([&] {
    ApplyArguments(arguments);
    CreateTrayIcon();
    Umin.SetText(std::to_string(values_.threshold));
    monitoring();
    RadioButton1.SetChecked(true);
    RadioButton1.SetEnabled(false);
    RadioButton2.SetEnabled(false);
  });
}

void TForm1::ApplyArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() != kArgumentCount) {
    values_.threshold = FormValues::kDefaultThreshold;
    CheckBox4.SetChecked(true);
    return;
  }
  const std::optional<int32_t> threshold = TryParseIntegerText(arguments[0]);
  values_.threshold = threshold && *threshold >= 0 ? *threshold : FormValues::kDefaultThreshold;
  SetFromArgument(CheckBox4, arguments[1]);
  SetFromArgument(CheckBox1, arguments[2]);
  SetFromArgument(CheckBox2, arguments[3]);
  SetFromArgument(CheckBox3, arguments[4]);
}

void TForm1::CreateTrayIcon() {
  tray_icon_ = std::make_unique<CoolTrayIcon>(services_.tray);
  tray_icon_->SetHint("Cellwarden");
  tray_icon_->SetMinimizeToTray(true);
  tray_icon_->SetShowformOnTrayIconClick(true);
  tray_icon_->SetPersistenttrayIcon(false);
}

void TForm1::monitoring() {
  const std::optional<int32_t> threshold = TryParseIntegerText(Umin.Text());
  if (!threshold) {
    services_.dialogs.ShowMessage("this is no correct voltage!");
    return;
  }
  values_.threshold = *threshold;
  if (values_.threshold < 0) {
    services_.dialogs.ShowMessage("this voltage seems too low!");
    return;
  }
  Umindisp.SetText(std::to_string(values_.threshold));

  values_.message = Flag(CheckBox4);
  values_.sound = Flag(CheckBox1);
  values_.hibernate = Flag(CheckBox2);
  values_.force = Flag(CheckBox3);
  MonitorSettings settings;
  settings.threshold_mv = values_.threshold;
  settings.message = values_.message == 1;
  settings.sound = values_.sound == 1;
  settings.hibernate = values_.hibernate == 1;
  settings.force = values_.force == 1;
  settings.log = logbox.Checked();

  values_.monitor = services_.monitors.Create(settings, {&current, &Label5, &timeleft, &Button2});
  Button2.SetText("actualize");
}

void TForm1::Button2Click() {
  ReportingFailures([this] {
    if (values_.monitor) values_.monitor->RequestStop();
    services_.pauser.TimedPause(kRestartWait);
    FlipRestartIndicator();
    monitoring();
  });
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
  } else if (auto* box = dynamic_cast<CheckBox*>(control)) {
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
