// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "monitor/base/regional_settings.h"
#include "monitor/frettchen.h"
#include "monitor/monitor_display.h"
#include "monitor/ui_thread.h"
#include "testing/fakes.h"

namespace cellwarden::testing {

// A monitor's world made of fakes, with the test's thread as the UI thread.
struct FakeWorld {
  FakeWorld();

  MonitorServices Services() const;
  MonitorDisplay Display();
  // Serves hand-overs on this (the UI) thread until `monitor` has ended.
  void RunUntilEnded(const Frettchen& monitor);

  std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
  std::shared_ptr<FakeBatteryDriver> battery = std::make_shared<FakeBatteryDriver>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<VirtualPauser> pauser = std::make_shared<VirtualPauser>(clock, calls);
  std::shared_ptr<UiThread> ui = std::make_shared<UiThread>();
  std::shared_ptr<RegionalSettingsSnapshot> regional = std::make_shared<RegionalSettingsSnapshot>();
  std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>(calls);
  std::shared_ptr<RecordingMessageBox> message_box = std::make_shared<RecordingMessageBox>(calls);
  std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>(calls);
  std::shared_ptr<RecordingVoltageLog> log = std::make_shared<RecordingVoltageLog>(calls);
  std::shared_ptr<RecordingJournal> journal = std::make_shared<RecordingJournal>();

  FakeTextControl current{"0"};
  FakeTextControl label5{"n/A"};
  FakeTextControl timeleft{"n/a"};
  FakeTextControl button2{"actualize"};
};

}  // namespace cellwarden::testing
