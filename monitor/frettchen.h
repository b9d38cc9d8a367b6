// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "alarm/alarm_sound.h"
#include "alarm/deadline_runner.h"
#include "alarm/hibernation.h"
#include "alarm/message_box.h"
#include "alarm/power_management.h"
#include "battery/battery_driver.h"
#include "battery/battery_queries.h"
#include "monitor/base/regional_settings.h"
#include "monitor/clock.h"
#include "monitor/journal.h"
#include "monitor/log/log_writer.h"
#include "monitor/log/voltage_log.h"
#include "monitor/monitor_display.h"
#include "monitor/monitor_settings.h"
#include "monitor/reading_watch.h"
#include "monitor/timed_pause.h"
#include "monitor/ui_thread.h"

namespace cellwarden {

// What monitors use besides their settings and display. Each monitor holds its own share, since
// a monitor that was asked to stop may still be finishing its cycle when the window is gone.
struct MonitorServices {
  std::shared_ptr<battery::BatteryDriver> battery;
  std::shared_ptr<Clock> clock;
  // The clock by which a reading is overdue: the pauses' own time. A clock that counted the
  // system's sleep would find every reading overdue at a wakeup, before the pause that brings
  // the next one is over.
  std::shared_ptr<Clock> pause_clock =
      std::make_shared<SteadyLocalClock>(0.0, std::make_unique<PauseTimeSource>());
  std::shared_ptr<Pauser> pauser;
  std::shared_ptr<UiThread> ui;
  std::shared_ptr<RegionalSettingsSnapshot> regional;
  std::shared_ptr<alarm::AlarmSound> sound;
  std::shared_ptr<alarm::MessageBoxService> message_box;
  std::shared_ptr<alarm::PowerManagement> power;
  std::shared_ptr<VoltageLog> log;
  std::shared_ptr<Journal> journal;  // none: nothing is recorded
  // Where the alarm's sound runs, so that a stalled sound server holds the alarm up for a
  // bounded time only.
  std::shared_ptr<alarm::DeadlineRunner> sound_runner = alarm::DeadlineRunner::Create();
  // How long a log line may hold up the cycle before the monitor goes on to its comparison.
  std::chrono::milliseconds log_patience{2000};
  // Where the capacity is read while a monitor is made on the UI thread, and how long the window
  // waits for it: a battery that stalls must not freeze the window or keep the monitor from
  // starting.
  std::shared_ptr<alarm::DeadlineRunner> capacity_runner = alarm::DeadlineRunner::Create();
  std::chrono::milliseconds capacity_patience{2000};
};

// For a program that ends: an alarm sound under way gets the time it has within an alarm to put
// the user's volume and mute back, and none starts after it.
void FinishAlarmSounds(const MonitorServices& services);

// One monitoring run: reads the battery every five seconds, keeps the window's labels current,
// and raises the alarm once on the first reading below the threshold taken on battery power,
// then ends.
class Frettchen : public std::enable_shared_from_this<Frettchen> {
 public:
  // On the UI thread: fills the capacity label, then starts the monitor thread.
  static std::shared_ptr<Frettchen> Create(const MonitorSettings& settings,
                                           const MonitorDisplay& display, MonitorServices services);

  Frettchen(const Frettchen&) = delete;
  Frettchen& operator=(const Frettchen&) = delete;

  // Any time, also after the end: the loop ends after the pause of its current cycle.
  void RequestStop();

  bool Ended() const;
  // False from the moment the run has raised its alarm, been asked to stop or ended early: it
  // will compare no more readings.
  bool Guarding() const { return guarding_.load(std::memory_order_acquire); }

 private:
  Frettchen(const MonitorSettings& settings, const MonitorDisplay& display,
            MonitorServices services);

  void FillCapacityLabel();
  void Execute();
  void Cycle();
  // The parsed voltage of a reading taken now; nullopt, noted as an outage, when none was.
  std::optional<int32_t> TakenVoltage(const battery::VoltageReading& reading);
  // UI thread, at each lapse of the watch's deadline: tells an outage that is due and sets the
  // deadline for the next look while the run guards.
  void LookAtReadings();
  void TellOutage(const std::string& failure);
  void TakeFirstReading(int32_t voltage, double taken_at);
  void TakeLaterReading(int32_t voltage, double taken_at);
  void RaiseAlarm();
  // Records, once a run, that a low reading raised no alarm as the system is on external power.
  void NoteAlarmHeldBack();
  // Requests hibernation and tells the user when the system did not take the request.
  void Hibernate();
  void SoundAlarm();
  void EndEarly(const std::exception_ptr& failure);
  void Record(JournalPriority priority, const std::string& line);
  void WriteLog(LogWriter::Line line);
  // Blocks until the UI thread has shown `text`, and a change kept for it before that.
  void ShowOnUi(TextControl* control, const std::string& text);
  // The same, but the monitor learns that it was shown after its pause.
  void StartShowing(TextControl* control, const std::string& text);
  void Hand(TextControl* control, const std::string& text);
  void ShowHanded();  // on the UI thread
  // The five seconds between readings, and the end of the reading's hand-over.
  void PauseUntilTheNextReading();
  // Shows the cycle's reading with what was kept for it, unless that changes nothing.
  void ShowReading();
  // Keeps a change for the cycle's next ShowOnUi, so each cycle wakes the UI thread once.
  void ShowWithNextHandOver(TextControl* control, const std::string& text);
  void MarkEnded();

  const MonitorSettings settings_;
  const MonitorDisplay display_;
  const MonitorServices services_;
  alarm::Hibernation hibernation_;
  LogWriter log_writer_;
  ReadingWatch watch_;
  // When the UI thread looks at the readings next. Each reading taken pushes it back, so on a
  // steady battery it never lapses. Made in Create, before the monitor's thread starts.
  std::unique_ptr<Deadline> look_;

  std::string voltage_text_;
  bool logging_;  // cleared for good when the log cannot be written
  bool first_ = true;
  bool alarm_held_back_ = false;
  int32_t u0_ = 0;
  double t0_ = 0;
  double time_left_ = 0;
  TextControl* kept_control_ = nullptr;  // a change for the next hand-over, when there is one
  std::string kept_text_;
  // What this run last put on the voltage label, while it still shows there.
  std::string shown_voltage_;
  // What the hand-over under way shows.
  TextControl* handed_kept_ = nullptr;
  TextControl* handed_control_ = nullptr;
  const std::string* handed_text_ = nullptr;
  // The reading's hand-over, finished after the pause.
  UiThread::HandOverInFlight reading_hand_over_;

  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> guarding_{true};

  mutable std::mutex end_mutex_;
  bool ended_ = false;
};

}  // namespace cellwarden
