// SPDX-License-Identifier: MIT
// Which battery the two readers read when the system lists more than one: the first, in the
// system's order, that opens and answers its tag, chosen afresh at each call.
#include "battery/battery_queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/fakes.h"

namespace cellwarden::battery {
namespace {

using testing::FakeBattery;
using testing::FakeBatteryDriver;

// The default pair gives "41340 mWh - 86.12%", so a case that names only a voltage still has a
// known capacity text.
FakeBattery Reading(uint32_t voltage, BatteryInformation information = {41340, 48000}) {
  FakeBattery battery;
  battery.voltages = {voltage};
  battery.information = information;
  return battery;
}
// A bay that opens but answers no tag. Its 11111 appears in no expected text, so a value read from
// it by mistake would fail the case; the two helpers below use the same marker.
FakeBattery EmptyBay() {
  FakeBattery bay = Reading(11111);
  bay.tags = false;
  return bay;
}
FakeBattery Unopenable() {
  FakeBattery bay = Reading(11111);
  bay.opens = false;
  return bay;
}
// Unlike the two bays above, this one is left out of BatteryPaths() altogether, so a walk over the
// paths never comes to it.
FakeBattery Unlisted() {
  FakeBattery bay = Reading(11111);
  bay.present = false;
  return bay;
}

// The text is taken by value and handed back: a reading that leaves its text alone returns the
// seed, and each call starts from a fresh one.
std::string VoltageText(FakeBatteryDriver& driver, std::string text = "12000") {
  ReadVoltageText(driver, text);
  return text;
}
std::string CapacityText(FakeBatteryDriver& driver, std::string text = "before") {
  ReadCapacityText(driver, text, "n/A", '.');
  return text;
}

// One row is the list of bays in system order and what both readers make of it. A seed coming back
// as the expected text means that the reader wrote nothing.
struct BaysCase {
  const char* name;
  std::vector<FakeBattery> bays;
  const char* voltage_text;   // read over "12000"
  const char* capacity_text;  // read over "before", with the label showing "n/A"
  ReadingFailure failure = ReadingFailure::kNone;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BaysCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BaysCase& c, std::ostream* out) { *out << c.name; }

class BaysTest : public ::testing::TestWithParam<BaysCase> {};

TEST_P(BaysTest, TheFirstBatteryThatAnswersItsTagIsRead) {
  // Both readers go through this one driver, one after the other, so the capacity read also shows
  // that the voltage read left nothing behind that changes the choice of bay.
  FakeBatteryDriver driver(GetParam().bays);
  std::string text = "12000";
  EXPECT_EQ(ReadVoltageText(driver, text).failure, GetParam().failure);
  EXPECT_EQ(text, GetParam().voltage_text);
  EXPECT_EQ(CapacityText(driver), GetParam().capacity_text);
  // Checked after both readings: each device opened on the way, including bays that were passed
  // over for want of a tag, must be closed again by then.
  EXPECT_EQ(driver.OpenHandles(), 0);
}

// The voltages 9000 and 12222 tell which bay was read. The capacities do too where they differ:
// 40000 of 60000 is 66.67%, the default 41340 of 48000 is 86.12%. Where no bay answers, both seeds
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, BaysTest,
    ::testing::Values(BaysCase{"two batteries",
                               {Reading(9000, {40000, 60000}), Reading(12222)},
                               "9000",
                               "40000 mWh - 66.67%"},
                      BaysCase{"empty first bay",
                               {EmptyBay(), Reading(9000, {40000, 60000})},
                               "9000",
                               "40000 mWh - 66.67%"},
                      BaysCase{"first bay that does not open",
                               {Unopenable(), Reading(9000)},
                               "9000",
                               "41340 mWh - 86.12%"},
                      BaysCase{"first battery no longer listed",
                               {Unlisted(), Reading(9000)},
                               "9000",
                               "41340 mWh - 86.12%"},
                      BaysCase{"empty bays ahead and behind",
                               {EmptyBay(), EmptyBay(), Reading(9000), EmptyBay()},
                               "9000",
                               "41340 mWh - 86.12%"},
                      // With none answering, the failure is the furthest step any bay got to.
                      BaysCase{"only empty bays",
                               {EmptyBay(), EmptyBay()},
                               "12000",
                               "before",
                               ReadingFailure::kNotTagged},
                      BaysCase{"an empty bay behind one that does not open",
                               {Unopenable(), EmptyBay()},
                               "12000",
                               "before",
                               ReadingFailure::kNotTagged},
                      BaysCase{"an empty bay ahead of one that does not open",
                               {EmptyBay(), Unopenable()},
                               "12000",
                               "before",
                               ReadingFailure::kNotTagged},
                      BaysCase{"no bay opens",
                               {Unopenable(), Unopenable()},
                               "12000",
                               "before",
                               ReadingFailure::kNotOpened},
                      BaysCase{"no bay at all", {}, "12000", "before", ReadingFailure::kNoBattery}),
    [](const auto& param_info) {
      // googletest accepts only letters, digits and underscores in a parameterized test's name, so
      // "no bay at all" becomes "no_bay_at_all". Names must stay unique within the table after
      // this change.
      std::string name = param_info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// The battery that answered its tag is the one read: when its own status or information query is
// refused, the battery behind it does not stand in.
TEST(BaysTest, ARefusalOfTheBatteryThatAnsweredIsNotFilledFromTheNext) {
  // The tag is still answered here; only the two later queries are refused. That makes this
  // battery the chosen one, with the healthy 12222 behind it as the value that must not turn up.
  FakeBattery refusing = Reading(9000);
  refusing.voltages = {std::nullopt};
  refusing.information = std::nullopt;
  FakeBatteryDriver driver({refusing, Reading(12222)});
  std::string text = "12000";
  EXPECT_EQ(ReadVoltageText(driver, text).failure, ReadingFailure::kStatusRefused);
  EXPECT_EQ(text, "12000");
  // A refused information query does write to the label, namely the text passed for "not
  // available". That differs from the cases where no battery answers, in which "before" stays.
  EXPECT_EQ(CapacityText(driver), "n/A");
}

TEST(BaysTest, ABatteryPutIntoTheFirstBayIsReadAtTheNextCallAndOneTakenOutPassesToTheNext) {
  FakeBatteryDriver driver({EmptyBay(), Reading(10000)});
  EXPECT_EQ(VoltageText(driver), "10000");

  // The bay changes between two calls on the same driver, so a choice of battery remembered from
  // the first call would still give 10000 here.
  driver.Change(0, [](FakeBattery& bay) {
    bay.tags = true;
    bay.tag = 7;
    bay.voltages = {12500};
  });
  EXPECT_EQ(VoltageText(driver), "12500");

  // Only the tag goes away; the bay keeps its 12500. The reader must therefore go by the tag and
  // pass on to the second bay.
  driver.Change(0, [](FakeBattery& bay) { bay.tags = false; });
  EXPECT_EQ(VoltageText(driver), "10000");
}

TEST(BaysTest, TheFirstPathFoundIsTheFirstBayEvenWhenItIsEmpty) {
  // Three bays but two paths: the unlisted one drops out, so index 0 of BatteryPaths() is the
  // empty bay. Finding a path does not ask for a tag, which is where it differs from the readers.
  FakeBatteryDriver driver({Unlisted(), EmptyBay(), Reading(9000)});
  std::string path = "left over";
  FindBatteryPath(driver, path);
  EXPECT_EQ(path, driver.BatteryPaths().at(0));
  EXPECT_EQ(driver.BatteryPaths().size(), 2u);

  FakeBatteryDriver none(std::vector<FakeBattery>{});
  // The path still holds the one found above, so the empty result shows that it is cleared and not
  // merely left alone.
  FindBatteryPath(none, path);
  EXPECT_EQ(path, "");
}

// A view that walks what it kept first and, when asked whether that walk leaves it in doubt and
// it does, the system as it is now.
class KeptViewDriver final : public BatteryDriver {
 public:
  KeptViewDriver(std::vector<FakeBattery> kept, std::vector<FakeBattery> now, bool doubts)
      : kept_(std::move(kept)), now_(std::move(now)), doubts_(doubts) {}

  void InOneReading(const std::function<void(BatteryDriver& view)>& reading) override {
    // Each reading starts from the kept listing again, even if the one before it ended on the new
    // one. This is what lets the second reader in a test go through the same doubt as the first.
    listing_ = &kept_;
    reading(*this);
  }
  std::vector<std::string> BatteryPaths() override { return listing_->BatteryPaths(); }
  std::unique_ptr<BatteryDevice> Open(const std::string& path) override {
    return listing_->Open(path);
  }
  bool ListingInDoubt() override {
    ++questions;
    // Once the walk is over the new listing there is no further doubt, so a reading that asks
    // again after its second walk gets false and ends instead of looping.
    if (!doubts_ || listing_ == &now_) return false;
    // The switch comes before the answer: when the caller hears true, BatteryPaths() and Open()
    // already serve the new listing, and it only has to walk again.
    listing_ = &now_;
    return true;
  }

  // Counts both listings, since a device opened during the kept walk has to be closed even though
  // the reading finished on the other one.
  int OpenHandles() const { return kept_.OpenHandles() + now_.OpenHandles(); }
  int questions = 0;

 private:
  FakeBatteryDriver kept_;
  FakeBatteryDriver now_;
  bool doubts_;
  // Points into this same object, so a copy of the driver would go on reading the listings of the
  // one it was copied from.
  FakeBatteryDriver* listing_ = &kept_;
};

// The two listings differ in every row, so the expected texts show which of them was read.
struct KeptViewCase {
  const char* name;
  std::vector<FakeBattery> kept;
  std::vector<FakeBattery> now;
  bool doubts;
  const char* voltage_text;   // read over "12000"
  const char* capacity_text;  // read over "before"
  ReadingFailure failure = ReadingFailure::kNone;
};

void PrintTo(const KeptViewCase& c, std::ostream* out) { *out << c.name; }

class KeptViewTest : public ::testing::TestWithParam<KeptViewCase> {};

// A walk in doubt counts for nothing: the reading answers, its failure included, as the walk
// over the new listing does, and never mixes the two.
TEST_P(KeptViewTest, AWalkInDoubtIsWalkedAgainOverTheNewListing) {
  KeptViewDriver driver(GetParam().kept, GetParam().now, GetParam().doubts);
  std::string text = "12000";
  EXPECT_EQ(ReadVoltageText(driver, text).failure, GetParam().failure);
  EXPECT_EQ(text, GetParam().voltage_text);
  std::string capacity = "before";
  // The second reading on the same driver. It begins at the kept bays again and has to reach the
  // new listing by its own question.
  ReadCapacityText(driver, capacity, "n/A", '.');
  EXPECT_EQ(capacity, GetParam().capacity_text);
  // Holds in the rows with doubt and in the one without: the question is put after the first walk
  // whatever that walk found, and not repeated after the second.
  EXPECT_EQ(driver.questions, 2) << "asked once by each reading";
  EXPECT_EQ(driver.OpenHandles(), 0);
}

// In the first row the new listing would give 9000, yet 12222 is expected, as no doubt is raised.
// In the third the kept battery answers with 12222 and is still dropped: the seeds stay and the
// failure is that of the new listing's empty bay.
INSTANTIATE_TEST_SUITE_P(Table, KeptViewTest,
                         ::testing::Values(KeptViewCase{"kept bay answers",
                                                        {Reading(12222)},
                                                        {Reading(9000)},
                                                        false,
                                                        "12222",
                                                        "41340 mWh - 86.12%"},
                                           KeptViewCase{"kept bays empty and a battery now",
                                                        {EmptyBay()},
                                                        {EmptyBay(), Reading(9000, {40000, 60000})},
                                                        true,
                                                        "9000",
                                                        "40000 mWh - 66.67%"},
                                           KeptViewCase{"a kept battery in doubt and none now",
                                                        {Reading(12222)},
                                                        {EmptyBay()},
                                                        true,
                                                        "12000",
                                                        "before",
                                                        ReadingFailure::kNotTagged},
                                           KeptViewCase{"kept bays empty and no bay now",
                                                        {EmptyBay()},
                                                        {},
                                                        true,
                                                        "12000",
                                                        "before",
                                                        ReadingFailure::kNoBattery}),
                         [](const auto& param_info) {
                           // Spaces are replaced for the same reason as in the table of bays
                           // above: googletest rejects them in test names.
                           std::string name = param_info.param.name;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace cellwarden::battery
