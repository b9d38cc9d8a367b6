// SPDX-License-Identifier: MIT
#include "testing/fakes.h"

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace cellwarden::testing {

void CallLog::Add(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> CallLog::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

class FakeBatteryDriver::Device final : public battery::BatteryDevice {
 public:
  Device(FakeBatteryDriver& driver, size_t bay) : driver_(driver), bay_(bay) {}
  ~Device() override {
    std::lock_guard lock(driver_.mutex_);
    --driver_.open_handles_;
  }

  std::optional<uint32_t> QueryTag() override {
    std::lock_guard lock(driver_.mutex_);
    const FakeBattery& battery = Battery();
    if (!battery.present || !battery.tags) return std::nullopt;
    return battery.tag;
  }

  std::optional<battery::BatteryStatus> QueryStatus(uint32_t tag) override {
    std::lock_guard lock(driver_.mutex_);
    FakeBattery& battery = Battery();
    ++driver_.status_queries_;
    if (battery.during_status_query) battery.during_status_query(driver_.status_queries_);
    if (battery.status_query_throws) throw std::runtime_error("status query failed");
    auto& voltages = battery.voltages;
    auto& power_sources = battery.power_sources;
    if (!battery.present || !battery.tags || tag != battery.tag || voltages.empty()) {
      return std::nullopt;
    }
    const std::optional<uint32_t> voltage = voltages.front();
    if (voltages.size() > 1) voltages.pop_front();
    const battery::PowerSource power_source =
        power_sources.empty() ? battery::PowerSource::kBattery : power_sources.front();
    if (power_sources.size() > 1) power_sources.pop_front();
    if (!voltage) return std::nullopt;
    return battery::BatteryStatus{*voltage, power_source};
  }

  std::optional<battery::BatteryInformation> QueryInformation(uint32_t tag) override {
    std::lock_guard lock(driver_.mutex_);
    const FakeBattery& battery = Battery();
    if (!battery.present || !battery.tags || tag != battery.tag) return std::nullopt;
    return battery.information;
  }

 private:
  FakeBattery& Battery() { return driver_.bays_[bay_]; }

  FakeBatteryDriver& driver_;
  const size_t bay_;
};

namespace {

constexpr const char* kFakePathPrefix = "\\\\?\\fake#battery#";

}  // namespace

FakeBatteryDriver::FakeBatteryDriver(FakeBattery battery) { bays_.push_back(std::move(battery)); }

FakeBatteryDriver::FakeBatteryDriver(std::vector<FakeBattery> bays) : bays_(std::move(bays)) {}

void FakeBatteryDriver::Change(const std::function<void(FakeBattery&)>& change) {
  Change(0, change);
}

void FakeBatteryDriver::Change(size_t bay, const std::function<void(FakeBattery&)>& change) {
  std::lock_guard lock(mutex_);
  change(bays_.at(bay));
}

std::vector<std::string> FakeBatteryDriver::BatteryPaths() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (size_t bay = 0; bay < bays_.size(); ++bay) {
    if (bays_[bay].present) paths.push_back(kFakePathPrefix + std::to_string(bay));
  }
  return paths;
}

std::unique_ptr<battery::BatteryDevice> FakeBatteryDriver::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::string prefix = kFakePathPrefix;
  if (path.rfind(prefix, 0) != 0) return nullptr;
  const std::string number = path.substr(prefix.size());
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    return nullptr;
  }
  const size_t bay = std::stoul(number);
  if (bay >= bays_.size() || !bays_[bay].present || !bays_[bay].opens) return nullptr;
  ++open_handles_;
  return std::make_unique<Device>(*this, bay);
}

int FakeBatteryDriver::OpenHandles() const {
  std::lock_guard lock(mutex_);
  return open_handles_;
}

int FakeBatteryDriver::StatusQueries() const {
  std::lock_guard lock(mutex_);
  return status_queries_;
}

double FakeClock::Now() {
  std::lock_guard lock(mutex_);
  return now_ + static_cast<double>(milliseconds_) / 86400000.0;
}

void FakeClock::Advance(double days) {
  std::lock_guard lock(mutex_);
  now_ += days;
}

void FakeClock::AdvanceMilliseconds(int64_t milliseconds) {
  std::lock_guard lock(mutex_);
  milliseconds_ += milliseconds;
}

VirtualPauser::VirtualPauser(std::shared_ptr<FakeClock> clock, std::shared_ptr<CallLog> log)
    : clock_(std::move(clock)), log_(std::move(log)) {}

void VirtualPauser::TimedPause(int32_t milliseconds) {
  clock_->AdvanceMilliseconds(milliseconds);
  std::function<void(int, int32_t)> hook;
  int number;
  {
    std::lock_guard lock(mutex_);
    // A monitor that never ends would otherwise fill the memory in virtual time.
    if (pauses_.size() >= kMaxPauses) throw std::runtime_error("virtual time ran away");
    pauses_.push_back(milliseconds);
    number = static_cast<int>(pauses_.size());
    hook = hook_;
  }
  if (log_) log_->Add("Pause " + std::to_string(milliseconds));
  if (hook) hook(number, milliseconds);
}

void VirtualPauser::SetHook(std::function<void(int, int32_t)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::vector<int32_t> VirtualPauser::Pauses() const {
  std::lock_guard lock(mutex_);
  return pauses_;
}

void VirtualPauser::ReservePauses(size_t count) {
  std::lock_guard lock(mutex_);
  pauses_.reserve(pauses_.size() + count);
}

void FakeTextControl::SetText(const std::string& text) {
  text_ = text;
  history_.push_back(text);
}

void RecordingSound::Beep(uint32_t frequency_hz, uint32_t duration_ms) {
  log_->Add("Beep " + std::to_string(frequency_hz) + " " + std::to_string(duration_ms));
}

void RecordingSound::LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t volume) {
  log_->Add("LoudBeep " + std::to_string(frequency_hz) + " " + std::to_string(duration_ms) + " " +
            std::to_string(volume));
  if (loud_beep_fails)
    throw std::runtime_error("GetMasterVolume failure, multimedia system error #1");
}

void RecordingMessageBox::Show(const std::string& text) { log_->Add("Message " + text); }

void RecordingMessageBox::ShowWithoutWaiting(const std::string& text) {
  log_->Add("MessageWithoutWaiting " + text);
}

alarm::PowerManagement::SuspendEntry RecordingPower::LookUpSetSuspendState(
    std::string& failure_out) {
  log_->Add("LookUpSetSuspendState");
  if (!available) {
    failure_out = failure;
    return {};
  }
  return [this](bool hibernate, bool force, bool wake_events_disabled, std::string& reason) {
    log_->Add(std::string("Hibernate ") + (hibernate ? "1" : "0") + (force ? " 1" : " 0") +
              (wake_events_disabled ? " 1" : " 0"));
    if (!accepts) reason = failure;
    return accepts;
  };
}

void RecordingVoltageLog::StartVoltageLog(const std::string& voltage_text) {
  log_->Add("StartLog " + voltage_text);
  if (fails) throw std::system_error(ENOSPC, std::generic_category(), "vvf.txt");
}

void RecordingVoltageLog::AppendVoltageLog(double elapsed_days, const std::string& voltage_text) {
  const auto milliseconds = std::llround(elapsed_days * 86400000.0);
  log_->Add("AppendLog " + std::to_string(milliseconds) + " " + voltage_text);
  if (fails) throw std::system_error(ENOSPC, std::generic_category(), "vvf.txt");
}

void RecordingJournal::Record(JournalPriority priority, const std::string& line) {
  const char* name = "info";
  switch (priority) {
    case JournalPriority::kError:
      name = "error";
      break;
    case JournalPriority::kWarning:
      name = "warning";
      break;
    case JournalPriority::kNotice:
      name = "notice";
      break;
    case JournalPriority::kInfo:
      break;
  }
  std::lock_guard lock(mutex_);
  lines_.push_back(std::string(name) + " " + line);
}

std::vector<std::string> RecordingJournal::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace cellwarden::testing
