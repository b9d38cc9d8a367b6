// SPDX-License-Identifier: MIT
// The battery queries through the real SetupAPI and DeviceIoControl calls, against the test
// battery of a Wine prefix made by make_battery_prefix.sh. Each case sets the driver's values
// (read by the driver at every request) and reads through the program's own driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "battery/battery_class_driver_windows.h"
#include "battery/battery_driver.h"
#include "battery/battery_queries.h"
#include "battery/tests/wine_battery/test_battery_control_windows.h"
#include "monitor/base/failures.h"

namespace cellwarden::battery {
namespace {

namespace wine_battery = cellwarden::battery::wine_battery;

constexpr const char* kValueNames[] = {"Tag",
                                       "Voltage",
                                       "PowerState",
                                       "FullChargedCapacity",
                                       "DesignedCapacity",
                                       "FailTag",
                                       "FailInformation",
                                       "FailStatus",
                                       "Opens"};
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

  std::string ReadVoltage(std::string text) { return ReadVoltageWith(*driver_, std::move(text)); }
  static std::string ReadVoltageWith(BatteryDriver& driver, std::string text) {
    ReadVoltageText(driver, text);
    return text;
  }
  std::string ReadCapacity(std::string text, const std::string& label) {
    ReadCapacityText(*driver_, text, label, '.');
    return text;
  }

  // One more battery, once its interface is there: Wine's device host starts its driver on its
  // own time, which may come after the installer has returned.
  static std::string InstallBattery() {
    std::string error;
    const std::string instance_id = wine_battery::Install(InfPath(), error);
    EXPECT_FALSE(instance_id.empty()) << error;
    for (int tries = 0; tries < 100 && !Listed(instance_id); ++tries) Sleep(50);
    EXPECT_TRUE(Listed(instance_id)) << instance_id << " has no interface";
    return instance_id;
  }
  static bool Listed(const std::string& instance_id) {
    for (const auto& battery : wine_battery::PresentBatteries()) {
      if (battery.instance_id == instance_id) return true;
    }
    return false;
  }
  static std::string PathOf(const std::string& instance_id) {
    for (const auto& battery : wine_battery::PresentBatteries()) {
      if (battery.instance_id == instance_id) return battery.device_path;
    }
    return {};
  }
  static uint32_t Opens(const std::string& instance_id) {
    return wine_battery::Value(instance_id, "Opens").value_or(0);
  }

  // Two batteries, of which the one listed first is removed again: the one left is in the second
  // bay, and the next one installed takes the first bay's id, listed ahead of it.
  std::string OnlyInTheSecondBay() {
    InstallBattery();
    const auto batteries = wine_battery::PresentBatteries();
    EXPECT_EQ(batteries.size(), 2u);
    EXPECT_TRUE(wine_battery::Remove(batteries.at(0).instance_id));
    first_ = batteries.at(1).instance_id;
    return first_;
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

// The driver's own announcements kept out, so that only the readings here make it list.
TEST_F(TestBatteryTest, LaterReadingsOpenNothingAndSeeABatteryPutIntoTheFirstBayAndTakenOut) {
  const std::string second = InstallBattery();
  const auto batteries = wine_battery::PresentBatteries();
  ASSERT_EQ(batteries.size(), 2u);
  const std::string& first = batteries[0].instance_id;
  const std::string& next = batteries[1].instance_id;
  Set(first, {{"Tag", 0}});
  Set(next, {{"Voltage", 12222}});
  const auto driver = CreateBatteryClassDriver(InterfaceWatch::kCounted);
  const uint32_t first_opens = Opens(first);
  const uint32_t next_opens = Opens(next);

  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12222");
  EXPECT_EQ(Opens(first), first_opens + 1);
  EXPECT_EQ(Opens(next), next_opens + 1);

  Set(next, {{"Voltage", 12111}});
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12111");
  Set(first, {{"Tag", 2}, {"Voltage", 11500}, {"FullChargedCapacity", 40000}});
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11500");
  std::string capacity;
  ReadCapacityText(*driver, capacity, "n/A", '.');
  EXPECT_EQ(capacity, "40000 mWh - 83.33%");
  Set(first, {{"FailTag", kStatusNoSuchDevice}});
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12111");
  Set(first, {{"FailTag", 0}, {"Tag", 0}});
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12111");

  EXPECT_EQ(Opens(first), first_opens + 1) << "a reading opened the first bay again";
  EXPECT_EQ(Opens(next), next_opens + 1) << "a reading opened the second bay again";
}

// A battery that the system lists ahead of the one read: a new device, not a kept bay's.
TEST_F(TestBatteryTest, AnInterfaceListedAheadOfTheKeptBaysIsReadAtTheTwelfthReadingAtTheLatest) {
  const std::string second = OnlyInTheSecondBay();
  Set(second, {{"Voltage", 12222}});
  const auto driver = CreateBatteryClassDriver(InterfaceWatch::kCounted);
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12222");

  const std::string ahead = InstallBattery();
  Set(ahead, {{"Voltage", 11500}});
  ASSERT_EQ(wine_battery::PresentBatteries().at(0).instance_id, ahead);
  int reading = 1;
  while (reading <= kReadingsPerListing && ReadVoltageWith(*driver, "") != "11500") ++reading;
  EXPECT_EQ(reading, kReadingsPerListing) << "the readings after the first listing that kept it";
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11500");
}

TEST_F(TestBatteryTest, AnInterfaceThatArrivesAheadOfTheKeptBaysIsReadOnceItsArrivalIsAnnounced) {
  const std::string second = OnlyInTheSecondBay();
  Set(second, {{"Voltage", 12222}});
  const auto driver = CreateBatteryClassDriver(InterfaceWatch::kAnnouncedOnly);
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12222");

  const std::string ahead = InstallBattery();
  Set(ahead, {{"Voltage", 11500}});
  // The announcement comes on the system's own time; no count lists the bays instead.
  std::string text;
  for (int tries = 0; tries < 200 && text != "11500"; ++tries) {
    text = ReadVoltageWith(*driver, "");
    if (text != "11500") Sleep(50);
  }
  EXPECT_EQ(text, "11500") << "no announcement made the driver list the bays";
  const uint32_t opens = Opens(ahead);
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11500");
  EXPECT_EQ(Opens(ahead), opens) << "the arrival made more than one reading list";
}

// The removed device's bay comes back under the same path with a new device: its kept handle,
// which reaches the removed one, is what tells the reading to list.
TEST_F(TestBatteryTest, AKeptHandleWhoseDeviceWasRemovedMakesTheReadingListTheBaysAnew) {
  InstallBattery();
  const auto batteries = wine_battery::PresentBatteries();
  ASSERT_EQ(batteries.size(), 2u);
  const std::string& front = batteries[0].instance_id;
  Set(front, {{"Tag", 0}});
  Set(batteries[1].instance_id, {{"Voltage", 12222}});
  const auto driver = CreateBatteryClassDriver(InterfaceWatch::kCounted);
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "12222");

  ASSERT_TRUE(wine_battery::Remove(front));
  const std::string replaced = InstallBattery();
  if (front == first_) first_ = replaced;
  ASSERT_EQ(PathOf(replaced), batteries[0].device_path);
  Set(replaced, {{"Voltage", 11500}});
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11500");
}

TEST_F(TestBatteryTest, AReadingThatMeetsAnotherUnderWayOpensForItselfAndDoesNotWait) {
  Set(first_, {{"Voltage", 11111}});
  const auto driver = CreateBatteryClassDriver(InterfaceWatch::kCounted);
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11111");
  const uint32_t opens = Opens(first_);

  struct Met {
    std::atomic<bool> done{false};
    std::string text;
  };
  const auto met = std::make_shared<Met>();
  driver->InOneReading([&](BatteryDriver&) {
    std::thread([met, &driver = *driver] {
      met->text = ReadVoltageWith(driver, "");
      met->done = true;
    }).detach();
    for (int tries = 0; tries < 200 && !met->done; ++tries) Sleep(50);
  });
  ASSERT_TRUE(met->done) << "the reading waited for the one under way";
  EXPECT_EQ(met->text, "11111");
  EXPECT_EQ(Opens(first_), opens + 1) << "the reading met did not open for itself";
  EXPECT_EQ(ReadVoltageWith(*driver, ""), "11111");
  EXPECT_EQ(Opens(first_), opens + 1) << "the kept handle was not kept";
}

TEST_F(TestBatteryTest, ReadingsOnSeveralThreadsAtOnceEachReadTheBattery) {
  Set(first_, {{"Voltage", 11111}});
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&] {
      for (int reading = 0; reading < 25; ++reading) {
        if (ReadVoltage("") != "11111") ++wrong;
        std::string capacity;
        ReadCapacityText(*driver_, capacity, "n/A", '.');
        if (capacity != "41340 mWh - 86.12%") ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace cellwarden::battery
