// SPDX-License-Identifier: MIT
#include "monitor/frettchen.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "battery/battery_queries.h"
#include "monitor/base/duration_text.h"
#include "monitor/base/failures.h"
#include "monitor/base/integer_text.h"
#include "monitor/journal_lines.h"

namespace cellwarden {
namespace {

constexpr int32_t kReadingInterval = 5000;
constexpr int32_t kAlarmDelay = 1000;
constexpr const char* kStartCaption = "start monitoring";
constexpr const char* kAlarmMessage = "connect immediately to AC-Power or battery will be damaged";
constexpr const char* kLogStopped = "vvf.txt could not be written, logging stopped: ";
constexpr const char* kHibernationFailed = "hibernation failed, connect to AC-Power";
constexpr const char* kReadingsLost =
    "the battery's voltage cannot be read: no alarm can come until it can";
constexpr const char* kNoReading = "n/a";
constexpr const char* kUnknownVoltage = "the battery reports its voltage as unknown";
// A look that its timer brought a little early by the watch's clock comes again soon, not at once.
constexpr std::chrono::milliseconds kShortestLook{1000};

// From the drop to the hibernation request the alarm has about ten seconds: up to five until the
// reading, one of its own wait, this for the sound (a loud beep takes a few hundred
// milliseconds), and what is left to reach the bus.
constexpr std::chrono::milliseconds kSoundDeadline{3000};

void PlayAlarmSound(alarm::AlarmSound& sound, bool force) {
  if (force) {
    try {
      sound.LoudBeep(200, 100, 65535);
      return;
    } catch (const std::runtime_error&) {
      // The speakers' volume could not be had: a plain beep is better than silence, and the
      // message and hibernation must follow all the same.
    }
  }
  sound.Beep(1500, 100);
}

// 32-bit integer subtraction as the platform's registers do it, without undefined overflow.
int32_t Difference32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

std::shared_ptr<Frettchen> Frettchen::Create(const MonitorSettings& settings,
                                             const MonitorDisplay& display,
                                             MonitorServices services) {
  std::shared_ptr<Frettchen> monitor(new Frettchen(settings, display, std::move(services)));
  monitor->FillCapacityLabel();
  monitor->look_ = monitor->services_.ui->MakeDeadline([weak = monitor->weak_from_this()] {
    if (const std::shared_ptr<Frettchen> alive = weak.lock()) alive->LookAtReadings();
  });
  monitor->look_->SetAfter(ReadingWatch::kPatience);
  // The thread keeps its monitor alive until the loop has ended; the window only keeps a
  // reference to send the stop request.
  std::thread([monitor] { monitor->Execute(); }).detach();
  return monitor;
}

Frettchen::Frettchen(const MonitorSettings& settings, const MonitorDisplay& display,
                     MonitorServices services)
    : settings_(settings),
      display_(display),
      services_(std::move(services)),
      hibernation_(*services_.power),
      log_writer_(
          services_.log, services_.log_patience,
          [box = services_.message_box, journal = services_.journal](const std::string& reason) {
            // The log is a record; guarding the battery matters more. Told once, without
            // holding up the monitor, with the system's own words for what went wrong.
            if (journal) journal->Record(JournalPriority::kWarning, LogStoppedLine(reason));
            box->ShowWithoutWaiting(kLogStopped + reason);
          }),
      watch_(services_.pause_clock->Now()),
      logging_(settings.log) {}

void Frettchen::FillCapacityLabel() {
  // Filled on the runner's thread, read here once it has finished.
  struct Outcome {
    std::mutex mutex;
    std::optional<std::string> text;
  };
  auto outcome = std::make_shared<Outcome>();
  const bool finished = services_.capacity_runner->RunWithin(
      services_.capacity_patience,
      [outcome, battery = services_.battery, label = display_.label5->Text(),
       separator = services_.regional->Current()->decimal_separator] {
        std::string capacity_text;
        try {
          battery::ReadCapacityText(*battery, capacity_text, label, separator);
        } catch (const ConversionError&) {
          return;  // capacities the text cannot show leave the label as it was; the run guards
        } catch (const DivisionByZeroError&) {
          return;
        } catch (const InvalidFloatOperationError&) {
          return;
        }
        const std::lock_guard lock(outcome->mutex);
        outcome->text = std::move(capacity_text);
      });
  // A read still under way leaves the label as it was; the monitor's readings tell the rest.
  if (!finished) return;
  const std::lock_guard lock(outcome->mutex);
  if (outcome->text) display_.label5->SetText(*outcome->text);
}

void FinishAlarmSounds(const MonitorServices& services) {
  services.sound_runner->FinishWithin(kSoundDeadline);
}

void Frettchen::RequestStop() {
  guarding_.store(false, std::memory_order_release);
  stop_requested_.store(true, std::memory_order_release);
}

bool Frettchen::Ended() const {
  std::lock_guard lock(end_mutex_);
  return ended_;
}

void Frettchen::MarkEnded() {
  guarding_.store(false, std::memory_order_release);
  {
    std::lock_guard lock(end_mutex_);
    ended_ = true;
  }
  services_.ui->WakeWaiter();  // a UI thread waiting for this monitor looks again
}

void Frettchen::Execute() {
  Record(JournalPriority::kInfo, MonitorStartedLine(settings_));
  try {
    do {
      Cycle();
    } while (!stop_requested_.load(std::memory_order_acquire));
  } catch (...) {
    EndEarly(std::current_exception());
  }
  MarkEnded();
}

void Frettchen::EndEarly(const std::exception_ptr& failure) {
  guarding_.store(false, std::memory_order_release);
  std::string reason = "an unknown failure";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& known) {
    reason = known.what();
  } catch (...) {
  }
  Record(JournalPriority::kError, EndedEarlyLine(reason));
  // A monitor that ends early must not leave the window claiming that it guards.
  try {
    ShowOnUi(display_.button2, kStartCaption);
  } catch (...) {
  }
}

void Frettchen::Record(JournalPriority priority, const std::string& line) {
  if (services_.journal) services_.journal->Record(priority, line);
}

void Frettchen::Cycle() {
  watch_.NoteReadingStarted();
  const battery::VoltageReading reading =
      battery::ReadVoltageText(*services_.battery, voltage_text_);
  const std::optional<int32_t> voltage = TakenVoltage(reading);
  if (!voltage) {
    // The text kept from before is no reading, and a voltage the driver does not know is none
    // either: nothing to show, compare, estimate or log. The monitor keeps reading, so a battery
    // that answers again is guarded at once; the UI thread tells the user when this lasts.
    PauseUntilTheNextReading();
    return;
  }
  const battery::PowerSource power_source = reading.power_source;
  const double taken_at = services_.clock->Now();
  const bool outage_over = watch_.NoteReadingTaken(services_.pause_clock->Now());
  // Pushed back without waking the UI thread: it looks only when no reading has come for so long.
  if (Guarding()) look_->SetAfter(ReadingWatch::kPatience);
  if (outage_over) {
    Record(JournalPriority::kInfo, ReadingsBackLine(voltage_text_));
    shown_voltage_.clear();  // the label says "n/a" now
  }
  if (stop_requested_.load(std::memory_order_acquire)) {
    // Asked to stop while the reading was under way (a battery that answered late): the window
    // has a successor guarding, or says that none does. The reading is shown, as a stopped
    // monitor's last may be, but it is not this monitor's to log or to raise an alarm on, or one
    // program would hibernate twice.
    ShowOnUi(display_.current, voltage_text_);
    PauseUntilTheNextReading();
    return;
  }
  if (first_) {
    TakeFirstReading(*voltage, taken_at);
  } else {
    TakeLaterReading(*voltage, taken_at);
  }
  if (*voltage < settings_.threshold_mv && power_source == battery::PowerSource::kBattery) {
    RaiseAlarm();
  } else {
    // On external power a low battery is charging or worn, not being drained: the monitor goes
    // on reading, and the first low reading on battery power raises the alarm.
    if (*voltage < settings_.threshold_mv) NoteAlarmHeldBack();
    ShowReading();
    PauseUntilTheNextReading();
  }
}

std::optional<int32_t> Frettchen::TakenVoltage(const battery::VoltageReading& reading) {
  if (!reading.Taken()) {
    watch_.NoteReadingFailed(battery::ReadingFailureText(reading.failure));
    return std::nullopt;
  }
  const std::optional<int32_t> voltage = TryParseIntegerText(voltage_text_);
  if (!voltage) {
    watch_.NoteReadingFailed(kUnknownVoltage);
    return std::nullopt;
  }
  return voltage;
}

void Frettchen::LookAtReadings() {
  // A run that raised its alarm, was asked to stop or ended reads no more: nothing to miss.
  if (!Guarding()) return;
  const double now = services_.pause_clock->Now();
  if (const std::optional<std::string> failure = watch_.OutageToTell(now)) TellOutage(*failure);
  look_->SetAfter(std::max(watch_.UntilNextLook(now), kShortestLook));
}

void Frettchen::TellOutage(const std::string& failure) {
  // The window must not go on showing a voltage that is no longer read, as if it guarded.
  Record(JournalPriority::kWarning, ReadingsLostLine(failure));
  display_.current->SetText(kNoReading);
  services_.message_box->ShowWithoutWaiting(kReadingsLost);
}

void Frettchen::TakeFirstReading(int32_t voltage, double taken_at) {
  u0_ = voltage;
  t0_ = taken_at;
  first_ = false;
  if (logging_) WriteLog({.first = true, .elapsed_days = 0, .voltage_text = voltage_text_});
}

void Frettchen::TakeLaterReading(int32_t voltage, double taken_at) {
  const double t = taken_at;
  if (voltage < u0_) {
    // The rate of the drop belongs to the time of the reading, but what has passed since the
    // first reading is counted up to now, so the clock is read again here.
    const double t_now = services_.clock->Now();
    const long double margin = Difference32(u0_, settings_.threshold_mv);
    const long double drop = Difference32(u0_, voltage);
    const long double elapsed = static_cast<long double>(t) - t0_;
    const long double since_start = static_cast<long double>(t_now) - t0_;
    time_left_ = static_cast<double>(elapsed * margin / drop - since_start);
    const std::string text = DurationText(time_left_, *services_.regional->Current());
    // With no log line to write before the reading is shown, nothing anyone could see happens
    // between the two changes, so the estimate travels with the reading and the cycle wakes the
    // UI thread once.
    if (logging_) {
      ShowOnUi(display_.timeleft, text);
    } else {
      ShowWithNextHandOver(display_.timeleft, text);
    }
  }
  if (logging_) {
    WriteLog({.first = false, .elapsed_days = t - t0_, .voltage_text = voltage_text_});
  }
}

void Frettchen::WriteLog(LogWriter::Line line) {
  if (!log_writer_.Write(std::move(line))) logging_ = false;
}

void Frettchen::NoteAlarmHeldBack() {
  if (alarm_held_back_) return;  // once a run: a plugged-in laptop would fill the journal
  alarm_held_back_ = true;
  Record(JournalPriority::kNotice, AlarmHeldBackLine(voltage_text_, settings_));
}

void Frettchen::RaiseAlarm() {
  // Before the button says so, so that the window never finds a guard the button denies.
  guarding_.store(false, std::memory_order_release);
  Record(JournalPriority::kWarning, AlarmLine(voltage_text_, settings_));
  ShowOnUi(display_.current, voltage_text_);
  ShowOnUi(display_.button2, kStartCaption);
  services_.pauser->TimedPause(kAlarmDelay);
  RequestStop();
  if (settings_.sound) SoundAlarm();
  if (settings_.message) services_.message_box->Show(kAlarmMessage);
  if (settings_.hibernate) Hibernate();
}

void Frettchen::Hibernate() {
  const bool accepted = hibernation_.RequestHibernate(true, settings_.force, false);
  Record(accepted ? JournalPriority::kInfo : JournalPriority::kError,
         HibernationLine(settings_.force, accepted, hibernation_.LastFailure()));
  if (accepted) return;
  // Whoever chose hibernation counts on it to save the battery; a refusal that passed in silence
  // would let it drain while they think it safe. The box must not hold the monitor's end.
  std::string text = kHibernationFailed;
  if (const std::string& reason = hibernation_.LastFailure(); !reason.empty()) {
    text += ": ";
    text += reason;
  }
  services_.message_box->ShowWithoutWaiting(text);
}

void Frettchen::SoundAlarm() {
  // The sound's calls wait on the sound server, which may stall; the message and hibernation must
  // come all the same. The sound keeps its own share of the speakers and puts back what it
  // changed whenever the mixer answers.
  services_.sound_runner->RunWithin(
      kSoundDeadline,
      [sound = services_.sound, force = settings_.force] { PlayAlarmSound(*sound, force); });
}

void Frettchen::ShowOnUi(TextControl* control, const std::string& text) {
  Hand(control, text);
  services_.ui->HandOver([this] { ShowHanded(); });
}

void Frettchen::StartShowing(TextControl* control, const std::string& text) {
  Hand(control, text);
  services_.ui->StartHandOver(reading_hand_over_, [this] { ShowHanded(); });
}

void Frettchen::Hand(TextControl* control, const std::string& text) {
  handed_kept_ = std::exchange(kept_control_, nullptr);
  handed_control_ = control;
  handed_text_ = &text;
}

// The routine takes only `this`, so that making it allocates nothing, however long the run; the
// UI thread reads what it is to show while the handing thread waits for it.
void Frettchen::ShowHanded() {
  if (handed_kept_ != nullptr) handed_kept_->SetText(kept_text_);
  handed_control_->SetText(*handed_text_);
}

void Frettchen::PauseUntilTheNextReading() {
  services_.pauser->TimedPause(kReadingInterval);
  // The reading's text stays untouched until its hand-over has run.
  services_.ui->FinishHandOver(reading_hand_over_);
}

void Frettchen::ShowReading() {
  // A cycle that changes no text wakes nobody: the window shows all of it already. This is where
  // a guard on a steady battery spends its day.
  if (kept_control_ == nullptr && voltage_text_ == shown_voltage_) return;
  // Only the pause follows, so the monitor need not be woken to hear that the window has it: it
  // looks once the pause is over.
  StartShowing(display_.current, voltage_text_);
  shown_voltage_ = voltage_text_;
}

void Frettchen::ShowWithNextHandOver(TextControl* control, const std::string& text) {
  kept_control_ = control;
  kept_text_ = text;
}

}  // namespace cellwarden
