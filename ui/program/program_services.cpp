// SPDX-License-Identifier: MIT
#include "ui/program/program_services.h"

#include "alarm/message_box.h"
#include "alarm/power_management.h"
#include "alarm/speaker_alarm_sound.h"
#include "battery/battery_driver.h"
#include "monitor/base/regional_settings.h"
#include "monitor/clock.h"
#include "monitor/frettchen.h"
#include "monitor/journal.h"
#include "monitor/journal_lines.h"
#include "monitor/log/voltage_log_file.h"
#include "monitor/timed_pause.h"
#include "monitor/ui_thread.h"

namespace cellwarden::ui {

MonitorServices MakeProgramServices(std::shared_ptr<UiThread> ui,
                                    std::shared_ptr<alarm::MessageBoxService> alarm_boxes) {
  auto regional = std::make_shared<RegionalSettingsSnapshot>(ReadRegionalSettings());
  std::shared_ptr<Journal> journal = Journal::CreateForPlatform();
  // Told once for each alarm whose beep made no sound: beside that alarm's own line, it says
  // whether the user heard it. A run raises one alarm, so the line cannot pile up.
  alarm::UnheardBeepListener unheard = [journal](const std::string& reason) {
    if (journal) journal->Record(JournalPriority::kWarning, AlarmBeepUnheardLine(reason));
  };
  return MonitorServices{
      .battery = battery::BatteryDriver::Create(),
      .clock = Clock::CreateLocal(),
      .pauser = std::make_shared<ThreadPauser>(*ui),
      .ui = ui,
      .regional = regional,
      .sound = alarm::SpeakerAlarmSound::CreateForPlatform(alarm_boxes, std::move(unheard)),
      .message_box = alarm_boxes,
      .power = alarm::PowerManagement::Create(),
      .log = std::make_shared<FileVoltageLog>(regional),
      .journal = journal,
  };
}

}  // namespace cellwarden::ui
