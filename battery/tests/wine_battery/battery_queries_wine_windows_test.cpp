// SPDX-License-Identifier: MIT
// The battery queries through the real SetupAPI and DeviceIoControl calls, against the test
// battery of a Wine prefix made by make_battery_prefix.sh. Each case sets the driver's values
// (read by the driver at every request) and reads through the program's own driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "battery/battery_driver.h"
#include "battery/battery_queries.h"
#include "battery/tests/wine_battery/test_battery_control_windows.h"
#include "monitor/base/failures.h"

namespace cellwarden::battery {
namespace {

namespace wine_battery = cellwarden::battery::wine_battery;

constexpr const char* kValueNames[] = {
    "Tag",     "Voltage",         "PowerState", "FullChargedCapacity", "DesignedCapacity",
    "FailTag", "FailInformation", "FailStatus"};
constexpr uint32_t kStatusNoSuchDevice = 0xC000000E;
constexpr uint32_t kStatusUnsuccessful = 0xC0000001;

// The INF lies beside this program, as the build puts them.
std::string InfPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + "test_battery.inf";
}

class TestBatteryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto batteries = wine_battery::PresentBatteries();
    ASSERT_EQ(batteries.size(), 1u) << "run in a prefix with one test battery installed";
    first_ = batteries[0].instance_id;
    Reset(first_);
  }
  void TearDown() override {
    for (const auto& battery : wine_battery::PresentBatteries()) {
      if (battery.instance_id != first_) wine_battery::Remove(battery.instance_id);
    }
    Reset(first_);
  }

  static void Reset(const std::string& instance_id) {
    for (const char* name : kValueNames) ASSERT_TRUE(wine_battery::ClearValue(instance_id, name));
  }
  static void Set(const std::string& instance_id,
                  const std::vector<std::pair<std::string, uint32_t>>& values) {
    for (const auto& [name, value] : values) {
      ASSERT_TRUE(wine_battery::SetValue(instance_id, name, value)) << name;
    }
  }

  std::string ReadVoltage(std::string text) {
    ReadVoltageText(*driver_, text);
    return text;
  }
  std::string ReadCapacity(std::string text, const std::string& label) {
    ReadCapacityText(*driver_, text, label, '.');
    return text;
  }

  std::string first_;
  std::unique_ptr<BatteryDriver> driver_ = BatteryDriver::Create();
};

struct DriverCase {
  const char* name;
  std::vector<std::pair<std::string, uint32_t>> values;
  const char* voltage_text;   // read over "11873"
  const char* capacity_text;  // read over "before", with the label showing "n/A"
};

class DriverAnswersTest : public TestBatteryTest,
                          public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DriverAnswersTest, TextsFollowWhatTheDriverAnswers) {
  Set(first_, GetParam().values);
  EXPECT_EQ(ReadVoltage("11873"), GetParam().voltage_text);
  EXPECT_EQ(ReadCapacity("before", "n/A"), GetParam().capacity_text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DriverAnswersTest,
    ::testing::Values(
        DriverCase{"Defaults", {}, "12000", "41340 mWh - 86.12%"},
        // Full-charge and design capacity read from their own fields: swapped, 118.52%.
        DriverCase{"TieUpwards",
                   {{"Voltage", 11020}, {"FullChargedCapacity", 27}, {"DesignedCapacity", 32}},
                   "11020",
                   "27 mWh - 84.38%"},
        DriverCase{
            "UnknownVoltage", {{"Voltage", 4294967295u}}, "4294967295", "41340 mWh - 86.12%"},
        // A new battery in the slot: the tag is asked for anew at every call.
        DriverCase{
            "ExchangedBattery", {{"Tag", 7}, {"Voltage", 12345}}, "12345", "41340 mWh - 86.12%"},
        // An empty slot answers tag 0, the invalid tag: no battery answers, as when it refuses.
        DriverCase{"EmptySlot", {{"Tag", 0}}, "11873", "before"},
        DriverCase{"TagRefused", {{"FailTag", kStatusNoSuchDevice}}, "11873", "before"},
        DriverCase{
            "StatusRefused", {{"FailStatus", kStatusUnsuccessful}}, "11873", "41340 mWh - 86.12%"},
        DriverCase{
            "InformationRefused", {{"FailInformation", kStatusUnsuccessful}}, "12000", "n/A"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct PowerStateCase {
  const char* name;
  std::vector<std::pair<std::string, uint32_t>> values;
  const char* voltage_text;  // read over "11873"
  PowerSource power_source;
};

class PowerStateTest : public TestBatteryTest,
                       public ::testing::WithParamInterface<PowerStateCase> {};

// The power source comes from the battery's own PowerState in the status answer that also
// brings the voltage.
TEST_P(PowerStateTest, ComesFromTheStatusThatBringsTheVoltage) {
  Set(first_, GetParam().values);
  std::string text = "11873";
  EXPECT_EQ(ReadVoltageText(*driver_, text).power_source, GetParam().power_source);
  EXPECT_EQ(text, GetParam().voltage_text);
}

constexpr uint32_t kOnLine = 0x1;
constexpr uint32_t kDischarging = 0x2;
constexpr uint32_t kCharging = 0x4;
constexpr uint32_t kCritical = 0x8;

INSTANTIATE_TEST_SUITE_P(
    Values, PowerStateTest,
    ::testing::Values(
        PowerStateCase{"NoFlags", {{"Voltage", 9000}}, "9000", PowerSource::kBattery},
        PowerStateCase{"Discharging",
                       {{"Voltage", 9000}, {"PowerState", kDischarging}},
                       "9000",
                       PowerSource::kBattery},
        PowerStateCase{"Critical",
                       {{"Voltage", 9000}, {"PowerState", kDischarging | kCritical}},
                       "9000",
                       PowerSource::kBattery},
        PowerStateCase{
            "OnLine", {{"Voltage", 9000}, {"PowerState", kOnLine}}, "9000", PowerSource::kExternal},
        PowerStateCase{"Charging",
                       {{"Voltage", 9000}, {"PowerState", kCharging}},
                       "9000",
                       PowerSource::kExternal},
        PowerStateCase{"OnLineAndCharging",
                       {{"Voltage", 9000}, {"PowerState", kOnLine | kCharging}},
                       "9000",
                       PowerSource::kExternal},
        PowerStateCase{"OnLineAndCritical",
                       {{"Voltage", 9000}, {"PowerState", kOnLine | kCritical}},
                       "9000",
                       PowerSource::kExternal},
        // No answer, no power state: battery power, and the last voltage stands.
        PowerStateCase{"StatusRefused",
                       {{"PowerState", kOnLine}, {"FailStatus", kStatusUnsuccessful}},
                       "11873",
                       PowerSource::kBattery},
        PowerStateCase{
            "EmptySlot", {{"PowerState", kOnLine}, {"Tag", 0}}, "11873", PowerSource::kBattery},
        PowerStateCase{"TagRefused",
                       {{"PowerState", kOnLine}, {"FailTag", kStatusNoSuchDevice}},
                       "11873",
                       PowerSource::kBattery}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TestBatteryTest, CapacitiesThatCannotBeReadRaiseTheirErrorsAndLeaveTheText) {
  Set(first_, {{"DesignedCapacity", 0}});
  std::string text = "before";
  EXPECT_THROW(ReadCapacityText(*driver_, text, "n/A", '.'), DivisionByZeroError);
  Set(first_, {{"FullChargedCapacity", 0}});
  EXPECT_THROW(ReadCapacityText(*driver_, text, "n/A", '.'), InvalidFloatOperationError);
  Set(first_, {{"DesignedCapacity", 4294967295u}});
  EXPECT_THROW(ReadCapacityText(*driver_, text, "n/A", '.'), ConversionError);
  EXPECT_EQ(text, "before");
}

TEST_F(TestBatteryTest, OfTwoBaysTheFirstWhoseBatteryAnswersItsTagIsRead) {
  std::string error;
  const std::string second = wine_battery::Install(InfPath(), error);
  ASSERT_FALSE(second.empty()) << error;
  const auto batteries = wine_battery::PresentBatteries();
  ASSERT_EQ(batteries.size(), 2u);
  // By the enumeration's order, whichever device that puts first.
  const std::string& first = batteries[0].instance_id;
  const std::string& next = batteries[1].instance_id;
  Set(first, {{"Voltage", 11111}, {"FullChargedCapacity", 40000}, {"DesignedCapacity", 60000}});
  Set(next, {{"Voltage", 12222}, {"FullChargedCapacity", 51000}, {"DesignedCapacity", 48000}});

  std::string path;
  FindBatteryPath(*driver_, path);
  EXPECT_EQ(path, batteries[0].device_path);
  EXPECT_EQ(ReadVoltage(""), "11111");
  EXPECT_EQ(ReadCapacity("", "n/A"), "40000 mWh - 66.67%");

  // A first battery that answers its tag but not its status is not replaced by the second.
  Set(first, {{"FailStatus", kStatusUnsuccessful}});
  EXPECT_EQ(ReadVoltage("11873"), "11873");
  Set(first, {{"FailStatus", 0}});

  // The first bay empty, by the invalid tag or by a refused tag query: the second is read.
  Set(first, {{"Tag", 0}});
  EXPECT_EQ(ReadVoltage(""), "12222");
  EXPECT_EQ(ReadCapacity("", "n/A"), "51000 mWh - 106.25%");
  Set(first, {{"Tag", 1}, {"FailTag", kStatusNoSuchDevice}});
  EXPECT_EQ(ReadVoltage(""), "12222");

  // A battery put into the first bay is read at the next call.
  Set(first, {{"Tag", 5}, {"FailTag", 0}, {"Voltage", 11500}});
  EXPECT_EQ(ReadVoltage(""), "11500");
}

TEST_F(TestBatteryTest, ABatteryRemovedIsNotFoundAndOneAddedIsReadAtTheNextCall) {
  EXPECT_EQ(ReadVoltage(""), "12000");
  ASSERT_TRUE(wine_battery::Remove(first_));
  std::string path = "left over";
  FindBatteryPath(*driver_, path);
  EXPECT_EQ(path, "");
  EXPECT_EQ(ReadVoltage("12000"), "12000");
  EXPECT_EQ(ReadCapacity("before", "n/A"), "before");

  std::string error;
  first_ = wine_battery::Install(InfPath(), error);
  ASSERT_FALSE(first_.empty()) << error;
  Set(first_, {{"Voltage", 11500}});
  EXPECT_EQ(ReadVoltage("12000"), "11500");
}

}  // namespace
}  // namespace cellwarden::battery
