// SPDX-License-Identifier: MIT
// What one reading of the monitor costs next to the least a program can do to read the voltage.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "battery/battery_queries.h"
#include "battery/power_supply_directory_linux.h"
#include "battery/power_supply_driver_linux.h"
#include "bench/power_supply_fixture.h"
#include "monitor/base/unique_fd_linux.h"
#include "monitor/timed_pause.h"

namespace cellwarden::bench {
namespace {

// One tree for the whole run, below TMPDIR, so the caller chooses the file system.
const PowerSupplyFixture& Fixture() {
  static const char* const parent = std::getenv("TMPDIR");
  static const PowerSupplyFixture fixture(parent && *parent ? parent : "/tmp");
  return fixture;
}

void ReadingsOf(battery::PowerSupplyDriver& driver, benchmark::State& state) {
  std::string voltage_text;
  for (auto _ : state) {
    voltage_text.clear();
    battery::ReadVoltageText(driver, voltage_text);
    benchmark::DoNotOptimize(voltage_text.data());
  }
  if (voltage_text != "12600") state.SkipWithError("the chain read no voltage");
}

// Enumerate, open, tag, status, close: what the monitor does every five seconds, through the
// descriptors it keeps on sysfs (and on the fixture's tmpfs) from one reading to the next.
void ReadingChain(benchmark::State& state) {
  battery::PowerSupplyDriver driver(Fixture().Root().string());
  ReadingsOf(driver, state);
}
BENCHMARK(ReadingChain);

// The same where no descriptor may be kept (a tree on a disk or FUSE): every file opened anew.
void ReadingChainNothingKept(benchmark::State& state) {
  battery::PowerSupplyDriver driver(Fixture().Root().string(), battery::KeptDescriptors::kNever);
  ReadingsOf(driver, state);
}
BENCHMARK(ReadingChainNothingKept);

// What a hand-made monitor would do instead: open voltage_now by its full path, read, close.
void PlainRead(benchmark::State& state) {
  const std::string file = Fixture().VoltageFile().string();
  char text[64];
  ssize_t count = 0;
  for (auto _ : state) {
    const UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    count = read(fd.Get(), text, sizeof text);
    benchmark::DoNotOptimize(text);
  }
  if (count <= 0) state.SkipWithError("voltage_now could not be read");
}
BENCHMARK(PlainRead);

// The parts of the chain where nothing is kept, to tell where its time goes.
void BatteryPaths(benchmark::State& state) {
  battery::PowerSupplyDriver driver(Fixture().Root().string(), battery::KeptDescriptors::kNever);
  for (auto _ : state) benchmark::DoNotOptimize(driver.BatteryPaths());
}
BENCHMARK(BatteryPaths);

void ReadOneAttribute(benchmark::State& state) {
  const UniqueFd battery = battery::OpenDirectory((Fixture().Root() / "BAT0").string());
  for (auto _ : state) benchmark::DoNotOptimize(battery::ReadAttribute(battery.Get(), "type"));
}
BENCHMARK(ReadOneAttribute);

// What every pause of the monitor costs besides its sleep, on a thread other than the UI thread.
void TimedPause(benchmark::State& state) {
  std::unique_ptr<UiThread> ui;
  std::thread([&ui] { ui = std::make_unique<UiThread>(); }).join();
  for (auto _ : state) cellwarden::TimedPause(0, *ui);
}
BENCHMARK(TimedPause);

}  // namespace
}  // namespace cellwarden::bench

BENCHMARK_MAIN();
