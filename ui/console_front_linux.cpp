// A console front for the monitor: prints every change the monitor makes to its display. It
// stands in for the window until that exists.
#include <clocale>
#include <cstdio>
#include <iostream>

#include "battery/battery_queries.h"
#include "monitor/frettchen.h"
#include "monitor/integer_text.h"

namespace {

using namespace cellwarden;

class PrintedControl final : public TextControl {
 public:
  PrintedControl(const char* name, std::string text) : name_(name), text_(std::move(text)) {}
  const std::string& Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    std::cout << name_ << ": " << text_ << std::endl;
  }

 private:
  const char* name_;
  std::string text_;
};

class PrintedMessageBox final : public alarm::MessageBoxService {
 public:
  void Show(const std::string& text) override { std::cout << "message: " << text << std::endl; }
  void ShowWithoutWaiting(const std::string& text) override { Show(text); }
};

class PrintedSound final : public alarm::AlarmSound {
 public:
  void Beep(uint32_t frequency_hz, uint32_t duration_ms) override {
    std::cout << "beep: " << frequency_hz << " Hz, " << duration_ms << " ms\a" << std::endl;
  }
  void LoudBeep(uint32_t frequency_hz, uint32_t duration_ms, uint16_t) override {
    Beep(frequency_hz, duration_ms);
  }
};

class NoVoltageLog final : public VoltageLog {
 public:
  void StartVoltageLog(const std::string&) override {}
  void AppendVoltageLog(double, const std::string&) override {}
};

// The monitor goes on and guards a battery that turns up later; without this line a newcomer on a
// machine without one would only see nothing happen.
void SayWhenNoBatteryIsFound(battery::BatteryDriver& driver) {
  std::string path;
  battery::FindBatteryPath(driver, path);
  if (!path.empty()) return;
  std::cerr << "No battery found. To watch the program with a demo battery, run: make demo"
            << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  MonitorSettings settings;
  settings.message = true;
  if (argc > 1) {
    if (const auto threshold = TryParseIntegerText(argv[1]); threshold && *threshold >= 0) {
      settings.threshold_mv = *threshold;
    }
  }

  auto ui = std::make_shared<UiThread>();
  MonitorServices services{battery::BatteryDriver::Create(),
                           Clock::CreateLocal(),
                           std::make_shared<ThreadPauser>(*ui),
                           ui,
                           std::make_shared<RegionalSettingsSnapshot>(ReadRegionalSettings()),
                           std::make_shared<PrintedSound>(),
                           std::make_shared<PrintedMessageBox>(),
                           alarm::PowerManagement::Create(),
                           std::make_shared<NoVoltageLog>()};

  PrintedControl current("voltage (mV)", "0");
  PrintedControl label5("Fully charged Capacity", "n/A");
  PrintedControl timeleft("time left", "n/a");
  PrintedControl button2("button", "actualize");
  std::cout << "minimum: " << settings.threshold_mv << " mV" << std::endl;
  SayWhenNoBatteryIsFound(*services.battery);
  auto monitor = Frettchen::Create(settings, {&current, &label5, &timeleft, &button2}, services);
  ui->WaitServingHandOvers([&monitor] { return monitor->Ended(); },
                           std::chrono::milliseconds(1000));
  return 0;
}
