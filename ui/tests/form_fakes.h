// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/fakes.h"
#include "ui/form/form_dialogs.h"
#include "ui/form/main_form.h"
#include "ui/form/monitor_factory.h"
#include "ui/form/tray_icon.h"

namespace cellwarden::ui::testing {

using cellwarden::testing::CallLog;

// A started monitor as the recording factory hands it out: it guards until it is asked to stop
// or a test ends its guarding, as an alarm or an early end would.
class RecordingMonitor final : public Monitor {
 public:
  RecordingMonitor(std::shared_ptr<CallLog> log, int number)
      : log_(std::move(log)), number_(number) {}
  void RequestStop() override {
    log_->Add("Stop " + std::to_string(number_));
    guarding_ = false;
  }
  bool Guarding() const override { return guarding_; }
  void EndGuarding() { guarding_ = false; }

 private:
  std::shared_ptr<CallLog> log_;
  int number_;
  bool guarding_ = true;
};

// Records each start ("Start 9300 message sound hibernate force log", the set options only) and
// each stop request ("Stop 1" for the first monitor); can be told to fail as a monitor whose
// capacity text cannot be built does.
class RecordingMonitorFactory final : public MonitorFactory {
 public:
  explicit RecordingMonitorFactory(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  std::shared_ptr<Monitor> Create(const MonitorSettings& settings,
                                  const MonitorDisplay& display) override {
    if (!failure.empty()) throw std::runtime_error(failure);
    std::string call = "Start " + std::to_string(settings.threshold_mv);
    if (settings.message) call += " message";
    if (settings.sound) call += " sound";
    if (settings.hibernate) call += " hibernate";
    if (settings.force) call += " force";
    if (settings.log) call += " log";
    log_->Add(call);
    last_display = display;
    started.push_back(settings);
    monitors.push_back(std::make_shared<RecordingMonitor>(log_, static_cast<int>(started.size())));
    return monitors.back();
  }

  std::string failure;
  std::vector<MonitorSettings> started;
  std::vector<std::shared_ptr<RecordingMonitor>> monitors;
  MonitorDisplay last_display{};

 private:
  std::shared_ptr<CallLog> log_;
};

// Records "Message <text>" and "Error <text>".
class RecordingDialogs final : public FormDialogs {
 public:
  explicit RecordingDialogs(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void ShowMessage(const std::string& text) override { log_->Add("Message " + text); }
  void ShowError(const std::string& text) override { log_->Add("Error " + text); }

 private:
  std::shared_ptr<CallLog> log_;
};

// Records each action by its name ("AddIcon <tooltip>").
class RecordingTrayActions final : public TrayActions {
 public:
  explicit RecordingTrayActions(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void HideMainWindow() override { log_->Add("HideMainWindow"); }
  void HideTaskbarEntry() override { log_->Add("HideTaskbarEntry"); }
  void AddIcon(const std::string& tooltip) override { log_->Add("AddIcon " + tooltip); }
  void ModifyIcon(const std::string& tooltip) override { log_->Add("ModifyIcon " + tooltip); }
  void RemoveIcon() override { log_->Add("RemoveIcon"); }
  void RestoreApplication() override { log_->Add("RestoreApplication"); }
  void NormalizeWindowIfMinimized() override { log_->Add("NormalizeWindowIfMinimized"); }
  void ShowMainWindow() override { log_->Add("ShowMainWindow"); }
  void BringToFront() override { log_->Add("BringToFront"); }
  bool TrayHostAvailable() const override { return tray_host; }

  bool tray_host = true;

 private:
  std::shared_ptr<CallLog> log_;
};

// A window with recording collaborators; its waits pass in virtual time ("Pause 2500").
struct FormWorld {
  std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
  std::shared_ptr<cellwarden::testing::FakeClock> clock =
      std::make_shared<cellwarden::testing::FakeClock>();
  cellwarden::testing::VirtualPauser pauser{clock, calls};
  RecordingMonitorFactory monitors{calls};
  RecordingDialogs dialogs{calls};
  RecordingTrayActions tray{calls};
  TForm1 form{{monitors, pauser, dialogs, tray}};
};

}  // namespace cellwarden::ui::testing

namespace cellwarden::ui::testing {

// "on" or "off", with " disabled" when the control is.
inline std::string BoxState(const Control& box) {
  return std::string(box.Checked() ? "on" : "off") + (box.Enabled() ? "" : " disabled");
}

}  // namespace cellwarden::ui::testing
