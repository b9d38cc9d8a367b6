// SPDX-License-Identifier: MIT
// The monitor's reading and the UI thread's capacity read, or an old monitor finishing beside a
// new one, use one driver at the same time: each reading has its own view of the class, and one
// at a time reads through the kept descriptors while the others open their own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "battery/battery_queries.h"
#include "battery/power_supply_driver_linux.h"

namespace cellwarden::battery {

// Found by the test's names, in the namespace of the type.
void PrintTo(KeptDescriptors kept, std::ostream* out);
void PrintTo(KeptDescriptors kept, std::ostream* out) {
  *out << (kept == KeptDescriptors::kNever ? "nothing kept" : "kept on tmpfs");
}

namespace {

namespace fs = std::filesystem;

void WriteSupply(const fs::path& directory,
                 const std::vector<std::pair<const char*, const char*>>& attributes) {
  fs::create_directories(directory);
  for (const auto& [name, value] : attributes) std::ofstream(directory / name) << value << '\n';
}

class ReadingThreadsTest : public ::testing::TestWithParam<KeptDescriptors> {};

TEST_P(ReadingThreadsTest, ReadingsOnSeveralThreadsAtOnceEachReadTheBatteryWhole) {
  // On tmpfs, where descriptors may be kept.
  std::string pattern = "/dev/shm/cellwarden-threads-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  WriteSupply(root / "AC", {{"type", "Mains"}, {"online", "1"}});
  WriteSupply(root / "BAT0", {{"type", "Battery"},
                              {"present", "1"},
                              {"serial_number", "1234"},
                              {"voltage_now", "12456000"},
                              {"energy_full", "41340000"},
                              {"energy_full_design", "48000000"}});
  PowerSupplyDriver driver(root.string(), GetParam());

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

INSTANTIATE_TEST_SUITE_P(
    Keeping, ReadingThreadsTest,
    ::testing::Values(KeptDescriptors::kWhereTheyReadTrue, KeptDescriptors::kNever),
    [](const ::testing::TestParamInfo<KeptDescriptors>& case_info) {
      return std::string(case_info.param == KeptDescriptors::kNever ? "nothing_kept" : "kept");
    });

}  // namespace
}  // namespace cellwarden::battery
