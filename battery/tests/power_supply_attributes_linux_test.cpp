// SPDX-License-Identifier: MIT
#include "battery/power_supply_attributes_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace cellwarden::battery {
namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;

// Reads from a table; an attribute that is not listed is missing, as an unreadable one would be.
AttributeReader ReaderOf(const Attributes& attributes) {
  return [&attributes](std::string_view name) -> AttributeText {
    const auto found = attributes.find(name);
    if (found == attributes.end()) return std::nullopt;
    return found->second;
  };
}

struct NumberCase {
  const char* text;
  std::optional<uint64_t> value;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class AttributeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AttributeNumberTest, ReadsWhatTheKernelWritesAndNothingElse) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(ParseAttributeNumber(c.text), c.value) << "text: '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeNumberTest,
    ::testing::Values(NumberCase{"11400000\n", 11400000}, NumberCase{"12", 12},
                      NumberCase{"0\n", 0}, NumberCase{"007\n", 7}, NumberCase{"12 \n", 12},
                      NumberCase{"", std::nullopt}, NumberCase{"\n", std::nullopt},
                      NumberCase{"-1\n", std::nullopt}, NumberCase{"+5", std::nullopt},
                      NumberCase{" 5", std::nullopt}, NumberCase{"1.5", std::nullopt},
                      NumberCase{"12abc", std::nullopt}, NumberCase{"1 2", std::nullopt},
                      NumberCase{"Unknown\n", std::nullopt},
                      NumberCase{"18446744073709551615", UINT64_MAX},
                      NumberCase{"18446744073709551616", std::nullopt}));

struct VoltageCase {
  const char* name;
  Attributes attributes;
  uint32_t millivolts;
};

void PrintTo(const VoltageCase& c, std::ostream* out) { *out << c.name; }

class BatteryVoltageTest : public ::testing::TestWithParam<VoltageCase> {};

TEST_P(BatteryVoltageTest, TakesTheFirstAttributeThatHoldsAReading) {
  const VoltageCase& c = GetParam();
  EXPECT_EQ(BatteryVoltage(ReaderOf(c.attributes)), c.millivolts) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatteryVoltageTest,
    ::testing::Values(
        VoltageCase{"present reading", {{"voltage_now", "12456000\n"}}, 12456},
        VoltageCase{"microvolts are dropped", {{"voltage_now", "12456999\n"}}, 12456},
        VoltageCase{"present reading before the average",
                    {{"voltage_now", "12456000\n"}, {"voltage_avg", "12000000\n"}},
                    12456},
        VoltageCase{"average without a present reading", {{"voltage_avg", "11987000\n"}}, 11987},
        VoltageCase{
            "zero is no reading", {{"voltage_now", "0\n"}, {"voltage_avg", "11987000\n"}}, 11987},
        VoltageCase{"below a millivolt is no reading", {{"voltage_now", "999\n"}}, kUnknownVoltage},
        VoltageCase{"negative is no reading",
                    {{"voltage_now", "-12456000\n"}, {"voltage_avg", "11987000\n"}},
                    11987},
        VoltageCase{"garbage is no reading", {{"voltage_now", "twelve\n"}}, kUnknownVoltage},
        VoltageCase{
            "largest that is no unknown value", {{"voltage_now", "4294967294000\n"}}, 4294967294u},
        VoltageCase{"beyond 32 bits", {{"voltage_now", "4294967295000\n"}}, kUnknownVoltage},
        VoltageCase{"beyond 64 bits", {{"voltage_now", "99999999999999999999\n"}}, kUnknownVoltage},
        VoltageCase{"neither attribute", {}, kUnknownVoltage}));

struct CapacityCase {
  const char* name;
  Attributes attributes;
  uint32_t full;
  uint32_t design;
};

void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.name; }

class BatteryCapacitiesTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(BatteryCapacitiesTest, GivesMilliwattHours) {
  const CapacityCase& c = GetParam();
  const BatteryInformation information = BatteryCapacities(ReaderOf(c.attributes));
  EXPECT_EQ(information.full_charged_capacity, c.full) << c.name;
  EXPECT_EQ(information.designed_capacity, c.design) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatteryCapacitiesTest,
    ::testing::Values(
        CapacityCase{"energy",
                     {{"energy_full", "41340000\n"}, {"energy_full_design", "48000000\n"}},
                     41340,
                     48000},
        CapacityCase{"charge at the minimum design voltage",
                     {{"charge_full", "4400000\n"},
                      {"charge_full_design", "4912000\n"},
                      {"voltage_min_design", "11400000\n"},
                      {"voltage_max_design", "12600000\n"},
                      {"voltage_now", "12000000\n"}},
                     50160,
                     55996},
        CapacityCase{"charge at the maximum design voltage when the minimum is not above 1 V",
                     {{"charge_full", "4000000\n"},
                      {"charge_full_design", "4000000\n"},
                      {"voltage_min_design", "1000000\n"},
                      {"voltage_max_design", "12600000\n"},
                      {"voltage_now", "12000000\n"}},
                     50400,
                     50400},
        CapacityCase{"charge at the present voltage without design voltages",
                     {{"charge_full", "4000000\n"},
                      {"charge_full_design", "4000000\n"},
                      {"voltage_now", "12000000\n"}},
                     48000,
                     48000},
        CapacityCase{"charge without a voltage",
                     {{"charge_full", "4000000\n"}, {"charge_full_design", "4000000\n"}},
                     kUnknownCapacity,
                     kUnknownCapacity},
        CapacityCase{"energy before charge",
                     {{"energy_full", "41340000\n"},
                      {"energy_full_design", "48000000\n"},
                      {"charge_full", "1000000\n"},
                      {"charge_full_design", "1000000\n"},
                      {"voltage_min_design", "11400000\n"}},
                     41340,
                     48000},
        CapacityCase{"charge where the energy is garbage",
                     {{"energy_full", "n/a\n"},
                      {"energy_full_design", "48000000\n"},
                      {"charge_full", "4000000\n"},
                      {"voltage_min_design", "11400000\n"}},
                     45600,
                     48000},
        CapacityCase{"zero is a capacity",
                     {{"energy_full", "41340000\n"}, {"energy_full_design", "0\n"}},
                     41340,
                     0},
        CapacityCase{"negative",
                     {{"energy_full", "-41340000\n"}, {"energy_full_design", "48000000\n"}},
                     kUnknownCapacity,
                     48000},
        CapacityCase{"beyond 32 bits",
                     {{"energy_full", "4294967295000\n"}, {"energy_full_design", "48000000\n"}},
                     kUnknownCapacity,
                     48000},
        CapacityCase{
            "charge times voltage beyond 64 bits",
            {{"charge_full", "18446744073709551615\n"}, {"voltage_min_design", "11400000\n"}},
            kUnknownCapacity,
            kUnknownCapacity},
        CapacityCase{"nothing", {}, kUnknownCapacity, kUnknownCapacity}));

struct SupplyCase {
  const char* name;
  Attributes attributes;
  bool system_battery;
};

void PrintTo(const SupplyCase& c, std::ostream* out) { *out << c.name; }

class SystemBatteryTest : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(SystemBatteryTest, IsAPresentBatteryOfNoDevice) {
  const SupplyCase& c = GetParam();
  EXPECT_EQ(IsSystemBattery(ReaderOf(c.attributes)), c.system_battery) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemBatteryTest,
    ::testing::Values(
        SupplyCase{"laptop battery", {{"type", "Battery\n"}, {"present", "1\n"}}, true},
        SupplyCase{"without present", {{"type", "Battery\n"}}, true},
        SupplyCase{"system scope", {{"type", "Battery\n"}, {"scope", "System\n"}}, true},
        SupplyCase{"unknown scope", {{"type", "Battery\n"}, {"scope", "Unknown\n"}}, true},
        SupplyCase{"absent", {{"type", "Battery\n"}, {"present", "0\n"}}, false},
        SupplyCase{"mouse battery",
                   {{"type", "Battery\n"}, {"scope", "Device\n"}, {"present", "1\n"}},
                   false},
        SupplyCase{"AC adapter", {{"type", "Mains\n"}, {"online", "1\n"}}, false},
        SupplyCase{"USB port", {{"type", "USB\n"}}, false}, SupplyCase{"without type", {}, false}));

TEST(BatteryTagTest, TellsBatteriesInTheSameSlotApart) {
  const std::vector<Attributes> batteries{
      {{"serial_number", "1234\n"}, {"model_name", "45N1011\n"}, {"manufacturer", "SANYO\n"}},
      {{"serial_number", "1235\n"}, {"model_name", "45N1011\n"}, {"manufacturer", "SANYO\n"}},
      {{"serial_number", "1234\n"}, {"model_name", "45N1013\n"}, {"manufacturer", "SANYO\n"}},
      {{"serial_number", "1234\n"}, {"model_name", "45N1011\n"}, {"manufacturer", "LGC\n"}},
      {{"serial_number", "12\n"}, {"model_name", "3445N1011\n"}, {"manufacturer", "SANYO\n"}},
      {{"model_name", "45N1011\n"}},
      {}};
  std::set<uint32_t> tags;
  for (const Attributes& battery : batteries) tags.insert(BatteryTag(ReaderOf(battery)));
  EXPECT_EQ(tags.size(), batteries.size());

  const Attributes same_battery{
      {"serial_number", "1234"}, {"model_name", "45N1011"}, {"manufacturer", "SANYO"}};
  EXPECT_EQ(BatteryTag(ReaderOf(same_battery)), BatteryTag(ReaderOf(batteries[0])));
}

TEST(NaturalNameOrderTest, ComparesRunsOfDigitsByValue) {
  std::vector<std::string> names{
      "BAT10", "hidpp_battery_0", "BAT2", "BAT1", "AC", "BAT01", "BAT0", "BAT", "CMB1"};
  std::sort(names.begin(), names.end(), NaturalNameLess);
  EXPECT_THAT(names, ::testing::ElementsAre("AC", "BAT", "BAT0", "BAT01", "BAT1", "BAT2", "BAT10",
                                            "CMB1", "hidpp_battery_0"));
}

}  // namespace
}  // namespace cellwarden::battery
