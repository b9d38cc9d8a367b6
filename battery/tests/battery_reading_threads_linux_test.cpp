// SPDX-License-Identifier: MIT
// The monitor's reading and the UI thread's capacity read, or an old monitor finishing beside a
// new one, use one driver at the same time: each reading has its own view of the class.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "battery/battery_queries.h"
#include "battery/power_supply_driver_linux.h"

namespace cellwarden::battery {
namespace {

namespace fs = std::filesystem;

void WriteSupply(const fs::path& directory,
                 const std::vector<std::pair<const char*, const char*>>& attributes) {
  fs::create_directories(directory);
  for (const auto& [name, value] : attributes) std::ofstream(directory / name) << value << '\n';
}

TEST(ReadingThreadsTest, ReadingsOnSeveralThreadsAtOnceEachReadTheBatteryWhole) {
  std::string pattern = ::testing::TempDir() + "cellwarden-threads-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  WriteSupply(root / "AC", {{"type", "Mains"}, {"online", "1"}});
  WriteSupply(root / "BAT0", {{"type", "Battery"},
                              {"present", "1"},
                              {"serial_number", "1234"},
                              {"voltage_now", "12456000"},
                              {"energy_full", "41340000"},
                              {"energy_full_design", "48000000"}});
  PowerSupplyDriver driver(root.string());

  constexpr int kReadings = 200;
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int thread = 0; thread < 3; ++thread) {
    readers.emplace_back([&] {
      for (int i = 0; i < kReadings; ++i) {
        std::string text;
        const VoltageReading reading = ReadVoltageText(driver, text);
        if (text != "12456" || reading.power_source != PowerSource::kExternal) ++wrong;
      }
    });
  }
  readers.emplace_back([&] {
    for (int i = 0; i < kReadings; ++i) {
      std::string text;
      ReadCapacityText(driver, text, "n/A", '.');
      if (text != "41340 mWh - 86.12%") ++wrong;
    }
  });
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(wrong.load(), 0);
  fs::remove_all(root);
}

}  // namespace
}  // namespace cellwarden::battery
