// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include "battery/battery_driver.h"
#include "battery/battery_queries.h"

namespace cellwarden::battery {
namespace {

// Wine's battery enumeration finds no battery, so there the no-battery path runs for real.
bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(BatteryClassDriverTest, WithoutABatteryNothingIsFoundAndTheTextsStayAsTheyWere) {
  if (!RunsUnderWine()) GTEST_SKIP() << "needs a system without a battery, as under Wine";
  std::unique_ptr<BatteryDriver> driver = BatteryDriver::Create();

  std::string path = "left over";
  FindBatteryPath(*driver, path);
  EXPECT_EQ(path, "");

  std::string voltage_text = "11873";
  ReadVoltageText(*driver, voltage_text);
  EXPECT_EQ(voltage_text, "11873");

  std::string capacity_text = "41340 mWh - 86.12%";
  ReadCapacityText(*driver, capacity_text, "n/A", '.');
  EXPECT_EQ(capacity_text, "41340 mWh - 86.12%");
}

TEST(BatteryClassDriverTest, OpeningAPathThatNamesNoDeviceFails) {
  std::unique_ptr<BatteryDriver> driver = BatteryDriver::Create();
  EXPECT_EQ(driver->Open("\\\\?\\acpi#pnp0c0a#99#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}"), nullptr);
  EXPECT_EQ(driver->Open(""), nullptr);
}

}  // namespace
}  // namespace cellwarden::battery
