// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "alarm/alarm_sound.h"
#include "alarm/message_box.h"
#include "alarm/power_management.h"
#include "battery/battery_driver.h"
#include "monitor/clock.h"
#include "monitor/journal.h"
#include "monitor/log/voltage_log.h"
#include "monitor/monitor_display.h"
#include "monitor/timed_pause.h"

namespace cellwarden::testing {

// One list of the calls that several fakes saw, in the order they came, so tests can check the
// order across collaborators ("Beep 1500 100", "Message ...", "Hibernate 1 0 0").
class CallLog {
 public:
  void Add(std::string call);
  std::vector<std::string> Calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

struct FakeBattery {
  bool present = true;  // false: no path at all, as a battery the system no longer lists
  bool opens = true;
  bool tags = true;  // false: an empty bay, listed and opened but without a tag
  uint32_t tag = 1;
  std::deque<std::optional<uint32_t>> voltages{12000};
  std::deque<battery::PowerSource> power_sources{battery::PowerSource::kBattery};
  bool status_query_throws = false;  // as a driver call that fails unexpectedly
  // Runs inside the status query of that number (from 1), as whatever happens while a slow
  // driver answers.
  std::function<void(int)> during_status_query;
  std::optional<battery::BatteryInformation> information =
      battery::BatteryInformation{41340, 48000};
};

// A battery driver that answers from a script, for one battery or several bays in the system's
// order. Each status query takes the next voltage and the next power source of its battery's
// scripts; the last one of each repeats when its script runs out. nullopt in the voltages is a
// refused query.
class FakeBatteryDriver final : public battery::BatteryDriver {
 public:
  explicit FakeBatteryDriver(FakeBattery battery = {});
  explicit FakeBatteryDriver(std::vector<FakeBattery> bays);

  // Changes the battery (of the first bay, or of `bay`) between calls, under the driver's lock.
  void Change(const std::function<void(FakeBattery&)>& change);
  void Change(size_t bay, const std::function<void(FakeBattery&)>& change);

  std::vector<std::string> BatteryPaths() override;
  std::unique_ptr<battery::BatteryDevice> Open(const std::string& path) override;

  int OpenHandles() const;    // handles opened and not yet closed
  int StatusQueries() const;  // answered or refused, of every bay

 private:
  class Device;
  mutable std::mutex mutex_;
  std::vector<FakeBattery> bays_;
  int open_handles_ = 0;
  int status_queries_ = 0;
};

// A clock that only moves when told to. Milliseconds are counted whole, so a day of five-second
// steps lands on the very millisecond, as the real clock does, instead of drifting by the
// rounding of every step.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(double now = 46000.5) : now_(now) {}
  double Now() override;
  void Advance(double days);
  void AdvanceMilliseconds(int64_t milliseconds);

 private:
  mutable std::mutex mutex_;
  double now_;
  int64_t milliseconds_ = 0;
};

// Pauses in virtual time: each one moves the fake clock on by its duration at once, records it
// and then runs the test's hook (on the pausing thread), which may change the world.
class VirtualPauser final : public Pauser {
 public:
  static constexpr size_t kMaxPauses = 1000000;  // about two months of readings

  explicit VirtualPauser(std::shared_ptr<FakeClock> clock, std::shared_ptr<CallLog> log = {});
  void TimedPause(int32_t milliseconds) override;
  void SetHook(std::function<void(int pause_number, int32_t milliseconds)> hook);
  std::vector<int32_t> Pauses() const;
  // Room for this many pauses ahead, so a test that counts allocations does not see the record's.
  void ReservePauses(size_t count);

 private:
  std::shared_ptr<FakeClock> clock_;
  std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::function<void(int, int32_t)> hook_;
  std::vector<int32_t> pauses_;
};

// A label or button that remembers every text it was given.
class FakeTextControl final : public TextControl {
 public:
  explicit FakeTextControl(std::string text = {}) : text_(std::move(text)) {}
  const std::string& Text() const override { return text_; }
  void SetText(const std::string& text) override;
  const std::vector<std::string>& History() const { return history_; }

 private:
  std::string text_;
  std::vector<std::string> history_;
};

// Records beeps ("Beep 1500 100", "LoudBeep 200 100 65535"); a loud beep can be made to fail.
class RecordingSound final : public alarm::AlarmSound {
 public:
  explicit RecordingSound(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override;
  void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) override;
  bool loud_beep_fails = false;

 private:
  std::shared_ptr<CallLog> log_;
};

// Records message boxes ("Message <text>", "MessageWithoutWaiting <text>") and returns at once,
// as if closed at once.
class RecordingMessageBox final : public alarm::MessageBoxService {
 public:
  explicit RecordingMessageBox(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void Show(const std::string& text) override;
  void ShowWithoutWaiting(const std::string& text) override;

 private:
  std::shared_ptr<CallLog> log_;
};

// Records look-ups ("LookUpSetSuspendState") and requests ("Hibernate 1 0 0"). A look-up that
// finds nothing and a request that is refused give `failure` as their reason.
class RecordingPower final : public alarm::PowerManagement {
 public:
  explicit RecordingPower(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  SuspendEntry LookUpSetSuspendState(std::string& failure) override;
  bool available = true;
  bool accepts = true;
  std::string failure;

 private:
  std::shared_ptr<CallLog> log_;
};

// Records log calls ("StartLog 12000", "AppendLog <elapsed ms> 11990").
class RecordingVoltageLog final : public VoltageLog {
 public:
  explicit RecordingVoltageLog(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void StartVoltageLog(const std::string& voltage_text) override;
  void AppendVoltageLog(double elapsed_days, const std::string& voltage_text) override;
  bool fails = false;  // every call throws, as a log on a full disk would

 private:
  std::shared_ptr<CallLog> log_;
};

// Records journal lines as "<priority> <line>" ("warning alarm: ..."), apart from the calls.
class RecordingJournal final : public Journal {
 public:
  void Record(JournalPriority priority, const std::string& line) override;
  std::vector<std::string> Lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace cellwarden::testing
