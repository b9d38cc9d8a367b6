// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "battery/battery_queries.h"
#include "battery/power_supply_driver_linux.h"
#include "monitor/base/failures.h"
#include "monitor/base/unique_fd_linux.h"

namespace cellwarden::battery {
namespace {

namespace fs = std::filesystem;

using Attributes = std::vector<std::pair<std::string, std::string>>;

const Attributes kLaptopBattery{{"type", "Battery"},
                                {"present", "1"},
                                {"status", "Discharging"},
                                {"technology", "Li-ion"},
                                {"manufacturer", "SANYO"},
                                {"model_name", "45N1011"},
                                {"serial_number", "1234"},
                                {"voltage_min_design", "10800000"},
                                {"voltage_now", "12456000"},
                                {"energy_full", "41340000"},
                                {"energy_full_design", "48000000"},
                                {"energy_now", "30000000"}};

const Attributes kAcAdapter{{"type", "Mains"}, {"online", "1"}};

const Attributes kMouseBattery{{"type", "Battery"},
                               {"scope", "Device"},
                               {"present", "1"},
                               {"voltage_now", "3712000"},
                               {"model_name", "MX Anywhere 2"}};

Attributes Without(Attributes attributes, const std::string& name) {
  std::erase_if(attributes, [&name](const auto& attribute) { return attribute.first == name; });
  return attributes;
}

Attributes With(Attributes attributes, const Attributes& changes) {
  for (const auto& change : changes) {
    attributes = Without(std::move(attributes), change.first);
    attributes.push_back(change);
  }
  return attributes;
}

// Where a tree's descriptors may be kept between readings on every machine.
const std::string kTmpfs = "/dev/shm/";

// A power_supply class in a temporary directory, as the kernel lays it out: one directory per
// supply, one file per attribute, each value closed by a newline.
class PowerSupplyTree {
 public:
  explicit PowerSupplyTree(const std::string& parent = ::testing::TempDir()) {
    std::string pattern = parent + "cellwarden-power-supply-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    base_ = pattern;
    root_ = base_ + "/power_supply";
    fs::create_directory(root_);
  }
  ~PowerSupplyTree() { fs::remove_all(base_); }
  PowerSupplyTree(const PowerSupplyTree&) = delete;
  PowerSupplyTree& operator=(const PowerSupplyTree&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& supply) const { return root_ + "/" + supply; }

  void Add(const std::string& supply, const Attributes& attributes) {
    fs::create_directory(Path(supply));
    for (const auto& [name, value] : attributes) Set(supply, name, value);
  }
  // The supply's directory lives elsewhere and the class holds a link to it, as in sysfs.
  void AddLinked(const std::string& supply, const Attributes& attributes) {
    const std::string device = base_ + "/devices/" + supply;
    fs::create_directories(device);
    fs::create_directory_symlink(device, Path(supply));
    for (const auto& [name, value] : attributes) Set(supply, name, value);
  }
  // Written in place, as sysfs's attributes change.
  void Set(const std::string& supply, const std::string& name, const std::string& value) {
    std::ofstream(Path(supply) + "/" + name) << value << '\n';
  }
  // Another file put in the attribute's place, which a descriptor of the old one would not see.
  void Replace(const std::string& supply, const std::string& name, const std::string& value) {
    const std::string file = Path(supply) + "/" + name;
    std::ofstream(file + ".new") << value << '\n';
    fs::rename(file + ".new", file);
  }
  void RemoveAttribute(const std::string& supply, const std::string& name) {
    fs::remove(Path(supply) + "/" + name);
  }
  // An attribute that is there but fails to read, as the ACPI battery's unknown values do. The
  // tests run as root, so taking away the read permission would not stop the read.
  void MakeUnreadable(const std::string& supply, const std::string& name) {
    fs::remove(Path(supply) + "/" + name);
    fs::create_directory(Path(supply) + "/" + name);
  }
  void Remove(const std::string& supply) { fs::remove_all(Path(supply)); }

 private:
  std::string base_;
  std::string root_;
};

std::string VoltageText(BatteryDriver& driver, std::string text = "") {
  ReadVoltageText(driver, text);
  return text;
}

std::string CapacityText(BatteryDriver& driver, std::string text = "") {
  ReadCapacityText(driver, text, "n/A", '.');
  return text;
}

std::optional<uint32_t> QueriedVoltage(BatteryDevice& device, uint32_t tag) {
  const std::optional<BatteryStatus> status = device.QueryStatus(tag);
  if (!status) return std::nullopt;
  return status->voltage;
}

std::string FirstBattery(BatteryDriver& driver) {
  std::string path = "left over";
  FindBatteryPath(driver, path);
  return path;
}

struct ReadingCase {
  const char* name;
  std::function<void(PowerSupplyTree&)> build;  // every tree holds the battery to read as BAT0
  const char* capacity_text;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

class PowerSupplyReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(PowerSupplyReadingTest, FindsTheBatteryAndReadsItsVoltageAndCapacity) {
  const ReadingCase& c = GetParam();
  PowerSupplyTree tree;
  c.build(tree);
  PowerSupplyDriver driver(tree.Root());

  EXPECT_EQ(FirstBattery(driver), tree.Path("BAT0"));
  EXPECT_EQ(VoltageText(driver), "12456");
  EXPECT_EQ(CapacityText(driver), c.capacity_text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerSupplyReadingTest,
    ::testing::Values(
        ReadingCase{"laptop battery with energy attributes",
                    [](PowerSupplyTree& tree) {
                      tree.Add("AC", kAcAdapter);
                      tree.Add("BAT0", kLaptopBattery);
                    },
                    "41340 mWh - 86.12%"},
        ReadingCase{"class directory of links",
                    [](PowerSupplyTree& tree) {
                      tree.AddLinked("AC", kAcAdapter);
                      tree.AddLinked("BAT0", kLaptopBattery);
                    },
                    "41340 mWh - 86.12%"},
        // 4.3 Ah and 4.912 Ah at 11.4 V: 49020 and 55996.8 mWh.
        ReadingCase{"charge of a battery without energy attributes",
                    [](PowerSupplyTree& tree) {
                      Attributes battery =
                          Without(Without(kLaptopBattery, "energy_full"), "energy_full_design");
                      tree.Add("BAT0", With(battery, {{"charge_full", "4300000"},
                                                      {"charge_full_design", "4912000"},
                                                      {"voltage_min_design", "11400000"}}));
                    },
                    "49020 mWh - 87.54%"},
        // 3.9 Ah at the 10.8 V of voltage_min_design.
        ReadingCase{"capacity that fails to read taken from the charge",
                    [](PowerSupplyTree& tree) {
                      tree.Add("BAT0", With(kLaptopBattery, {{"charge_full", "3900000"}}));
                      tree.MakeUnreadable("BAT0", "energy_full");
                    },
                    "42120 mWh - 87.75%"},
        ReadingCase{"only the first of two batteries",
                    [](PowerSupplyTree& tree) {
                      tree.Add("BAT1", With(kLaptopBattery, {{"voltage_now", "11111000"},
                                                             {"energy_full", "20000000"},
                                                             {"energy_full_design", "24000000"}}));
                      tree.Add("BAT0", kLaptopBattery);
                    },
                    "41340 mWh - 86.12%"}));

TEST(PowerSupplyDriverTest, FallsBackFromTheReadingThatIsNotThereToTheAverage) {
  struct Case {
    const char* name;
    void (*change)(PowerSupplyTree& tree);
    const char* voltage_text;
  };
  const Case cases[] = {
      {"without voltage_now",
       [](PowerSupplyTree& t) { fs::remove(t.Path("BAT0") + "/voltage_now"); }, "11987"},
      {"voltage_now fails to read",
       [](PowerSupplyTree& t) { t.MakeUnreadable("BAT0", "voltage_now"); }, "11987"},
      {"voltage_now unknown", [](PowerSupplyTree& t) { t.Set("BAT0", "voltage_now", "0"); },
       "11987"},
      {"neither gives a value, as the Windows driver reports it",
       [](PowerSupplyTree& t) {
         t.MakeUnreadable("BAT0", "voltage_now");
         fs::remove(t.Path("BAT0") + "/voltage_avg");
       },
       "4294967295"},
  };
  for (const Case& c : cases) {
    PowerSupplyTree tree;
    tree.Add("BAT0", With(kLaptopBattery, {{"voltage_avg", "11987000"}}));
    c.change(tree);
    PowerSupplyDriver driver(tree.Root());
    EXPECT_EQ(VoltageText(driver, "12000"), c.voltage_text) << c.name;
  }
}

struct PowerSourceCase {
  const char* name;
  std::function<void(PowerSupplyTree&)> build;  // beside BAT0, the battery that is read
  PowerSource power_source;
};

void PrintTo(const PowerSourceCase& c, std::ostream* out) { *out << c.name; }

class PowerSourceTest : public ::testing::TestWithParam<PowerSourceCase> {};

TEST_P(PowerSourceTest, ComesWithTheVoltageFromTheSameReading) {
  const PowerSourceCase& c = GetParam();
  PowerSupplyTree tree;
  tree.Add("BAT0", kLaptopBattery);
  c.build(tree);
  PowerSupplyDriver driver(tree.Root());

  std::string voltage_text;
  EXPECT_EQ(ReadVoltageText(driver, voltage_text).power_source, c.power_source);
  EXPECT_EQ(voltage_text, "12456");
}

PowerSourceCase Supply(const char* name, const Attributes& attributes, PowerSource source) {
  return {name, [attributes](PowerSupplyTree& tree) { tree.Add("AC", attributes); }, source};
}

PowerSourceCase BatteryStatusIs(const char* name, const char* status, PowerSource source) {
  return {name, [status](PowerSupplyTree& tree) { tree.Set("BAT0", "status", status); }, source};
}

constexpr PowerSource kOnBattery = PowerSource::kBattery;
constexpr PowerSource kOnExternal = PowerSource::kExternal;

INSTANTIATE_TEST_SUITE_P(
    Table, PowerSourceTest,
    ::testing::Values(
        PowerSourceCase{"battery alone", [](PowerSupplyTree&) {}, kOnBattery},
        Supply("mains online", kAcAdapter, kOnExternal),
        Supply("mains offline", {{"type", "Mains"}, {"online", "0"}}, kOnBattery),
        Supply("mains without online", {{"type", "Mains"}}, kOnBattery),
        PowerSourceCase{"mains whose online fails to read",
                        [](PowerSupplyTree& tree) {
                          tree.Add("AC", kAcAdapter);
                          tree.MakeUnreadable("AC", "online");
                        },
                        kOnBattery},
        Supply("mains online without a type", {{"online", "1"}}, kOnBattery),
        Supply("USB online", {{"type", "USB"}, {"online", "1"}}, kOnExternal),
        Supply("USB offline", {{"type", "USB"}, {"online", "0"}}, kOnBattery),
        // The kernel's "online, programmable": a USB Power Delivery charger.
        Supply("USB online programmable", {{"type", "USB"}, {"online", "2"}}, kOnExternal),
        Supply("mains online programmable", {{"type", "Mains"}, {"online", "2"}}, kOnExternal),
        // Only 0 says offline: a state the kernel names later still comes from a supply that is
        // there.
        Supply("USB online in a state not yet named", {{"type", "USB"}, {"online", "3"}},
               kOnExternal),
        Supply("online negative", {{"type", "Mains"}, {"online", "-1"}}, kOnBattery),
        Supply("online empty", {{"type", "Mains"}, {"online", ""}}, kOnBattery),
        Supply("UPS online", {{"type", "UPS"}, {"online", "1"}}, kOnExternal),
        Supply("wireless charger online", {{"type", "Wireless"}, {"online", "1"}}, kOnBattery),
        Supply("online that is no number", {{"type", "Mains"}, {"online", "yes"}}, kOnBattery),
        PowerSourceCase{
            "one of two supplies online",
            [](PowerSupplyTree& tree) {
              tree.Add("AC", {{"type", "Mains"}, {"online", "0"}});
              tree.AddLinked("ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "1"}});
            },
            kOnExternal},
        BatteryStatusIs("battery charging", "Charging", kOnExternal),
        BatteryStatusIs("battery discharging", "Discharging", kOnBattery),
        BatteryStatusIs("battery full", "Full", kOnBattery),
        BatteryStatusIs("battery not charging", "Not charging", kOnBattery),
        BatteryStatusIs("battery status unknown", "Unknown", kOnBattery),
        PowerSourceCase{"battery status fails to read",
                        [](PowerSupplyTree& tree) { tree.MakeUnreadable("BAT0", "status"); },
                        kOnBattery},
        PowerSourceCase{"full battery on mains",
                        [](PowerSupplyTree& tree) {
                          tree.Set("BAT0", "status", "Full");
                          tree.Add("AC", kAcAdapter);
                        },
                        kOnExternal},
        PowerSourceCase{"second battery charging",
                        [](PowerSupplyTree& tree) {
                          tree.Add("BAT1", With(kLaptopBattery, {{"status", "Charging"}}));
                        },
                        kOnBattery}));

template <typename Error>
void ExpectFailureAs(const std::function<void()>& read) {
  EXPECT_THROW(read(), Error);
}

struct CapacityFailureCase {
  const char* name;
  Attributes battery;
  void (*expect_failure)(const std::function<void()>& read);
};

void PrintTo(const CapacityFailureCase& c, std::ostream* out) { *out << c.name; }

class PowerSupplyCapacityFailureTest : public ::testing::TestWithParam<CapacityFailureCase> {};

TEST_P(PowerSupplyCapacityFailureTest, FailsTheCapacityTextAndLeavesItAlone) {
  const CapacityFailureCase& c = GetParam();
  PowerSupplyTree tree;
  tree.Add("BAT0", c.battery);
  PowerSupplyDriver driver(tree.Root());

  std::string capacity_text = "before";
  c.expect_failure([&] { ReadCapacityText(driver, capacity_text, "n/A", '.'); });
  EXPECT_EQ(capacity_text, "before");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerSupplyCapacityFailureTest,
    ::testing::Values(CapacityFailureCase{"design capacity of zero",
                                          With(kLaptopBattery, {{"energy_full_design", "0"}}),
                                          ExpectFailureAs<DivisionByZeroError>},
                      CapacityFailureCase{"unknown capacity",
                                          Without(kLaptopBattery, "energy_full"),
                                          ExpectFailureAs<ConversionError>}));

struct ChoiceCase {
  const char* name;
  std::vector<std::pair<std::string, Attributes>> supplies;
  std::vector<std::string> batteries;  // in the order they are tried; none: no battery
  const char* root = nullptr;          // a class directory elsewhere than the tree's
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class FirstBatteryTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FirstBatteryTest, IsThePresentSystemBatteryFirstInNaturalNameOrder) {
  const ChoiceCase& c = GetParam();
  PowerSupplyTree tree;
  for (const auto& [name, attributes] : c.supplies) tree.Add(name, attributes);
  PowerSupplyDriver driver(c.root != nullptr ? c.root : tree.Root());

  std::vector<std::string> paths;
  for (const std::string& name : c.batteries) paths.push_back(tree.Path(name));
  EXPECT_EQ(driver.BatteryPaths(), paths);
  EXPECT_EQ(FirstBattery(driver), paths.empty() ? "" : paths.front());
  if (paths.empty()) {
    EXPECT_EQ(VoltageText(driver, "12000"), "12000");
    EXPECT_EQ(CapacityText(driver, "n/A"), "n/A");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstBatteryTest,
    ::testing::Values(
        ChoiceCase{"AC adapter alone", {{"AC", kAcAdapter}}, {}}, ChoiceCase{"empty class", {}, {}},
        ChoiceCase{
            "mouse battery listed first",
            {{"hid-00:1f:20:aa:bb:cc-battery", kMouseBattery}, {"sbs-5-000b", kLaptopBattery}},
            {"sbs-5-000b"}},
        ChoiceCase{"mouse battery alone", {{"hid-00:1f:20:aa:bb:cc-battery", kMouseBattery}}, {}},
        ChoiceCase{"absent battery in the first slot",
                   {{"BAT0", With(kLaptopBattery, {{"present", "0"}})}, {"BAT1", kLaptopBattery}},
                   {"BAT1"}},
        ChoiceCase{"natural order",
                   {{"BAT10", kLaptopBattery}, {"AC", kAcAdapter}, {"BAT2", kLaptopBattery}},
                   {"BAT2", "BAT10"}},
        ChoiceCase{"no class directory", {}, {}, "/nonexistent/power_supply"}));

TEST(PowerSupplyDriverTest, ABatteryRemovedBetweenReadingsLeavesTheLastTexts) {
  PowerSupplyTree tree;
  tree.Add("AC", kAcAdapter);
  tree.Add("BAT0", kLaptopBattery);
  PowerSupplyDriver driver(tree.Root());
  const std::string voltage_text = VoltageText(driver);
  ASSERT_EQ(voltage_text, "12456");

  tree.Remove("BAT0");

  // With no reading there is no power state either, online mains or not: battery power.
  std::string text = voltage_text;
  EXPECT_EQ(ReadVoltageText(driver, text).power_source, PowerSource::kBattery);
  EXPECT_EQ(text, "12456");
  EXPECT_EQ(CapacityText(driver, "41340 mWh - 86.12%"), "41340 mWh - 86.12%");
}

TEST(PowerSupplyDriverTest, AnOpenBatteryAnswersWhileItIsThereUnderItsOwnTag) {
  PowerSupplyTree tree;
  tree.Add("BAT0", kLaptopBattery);
  PowerSupplyDriver driver(tree.Root());
  const std::string path = driver.BatteryPaths().at(0);
  std::unique_ptr<BatteryDevice> device = driver.Open(path);
  ASSERT_NE(device, nullptr);
  const std::optional<uint32_t> tag = device->QueryTag();
  ASSERT_TRUE(tag);
  EXPECT_EQ(QueriedVoltage(*device, *tag), 12456u);

  tree.Set("BAT0", "serial_number", "5678");  // another battery in the same slot
  const std::optional<uint32_t> new_tag = device->QueryTag();
  ASSERT_TRUE(new_tag);
  EXPECT_NE(*new_tag, *tag);
  EXPECT_EQ(QueriedVoltage(*device, *tag), std::nullopt);
  EXPECT_EQ(device->QueryInformation(*tag).has_value(), false);
  EXPECT_EQ(QueriedVoltage(*device, *new_tag), 12456u);

  tree.Set("BAT0", "present", "0");
  EXPECT_EQ(device->QueryTag(), std::nullopt);
  EXPECT_EQ(QueriedVoltage(*device, *new_tag), std::nullopt);

  tree.Remove("BAT0");
  EXPECT_EQ(device->QueryTag(), std::nullopt);
  EXPECT_EQ(driver.Open(path), nullptr);
}

std::ptrdiff_t OpenDescriptors() {
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
}

TEST(PowerSupplyDriverTest, EveryCallClosesWhatItOpenedWhenNothingIsKept) {
  PowerSupplyTree tree;
  tree.Add("AC", kAcAdapter);
  tree.Add("BAT0", kLaptopBattery);
  PowerSupplyDriver driver(tree.Root(), KeptDescriptors::kNever);
  const auto before = OpenDescriptors();

  for (int i = 0; i < 3; ++i) {
    VoltageText(driver);
    CapacityText(driver);
  }
  tree.Remove("BAT0");
  VoltageText(driver);

  EXPECT_EQ(OpenDescriptors(), before);
}

// Kept descriptors do not pile up, however many readings, and those of a supply that went go at
// the next reading; all go with the driver.
TEST(PowerSupplyDriverTest, KeptDescriptorsStayAsManyAndGoWithTheDriver) {
  PowerSupplyTree tree(kTmpfs);
  tree.Add("AC", kAcAdapter);
  tree.Add("BAT0", kLaptopBattery);
  const auto before = OpenDescriptors();
  {
    PowerSupplyDriver driver(tree.Root());
    VoltageText(driver);
    const auto kept = OpenDescriptors();
    EXPECT_GT(kept, before);
    for (int i = 0; i < 10; ++i) VoltageText(driver);
    EXPECT_EQ(OpenDescriptors(), kept);

    tree.Remove("BAT0");
    VoltageText(driver);
    EXPECT_LT(OpenDescriptors(), kept);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(PowerSupplyDriverTest, TheCreatedDriverLooksWhereTheEnvironmentPoints) {
  PowerSupplyTree tree;
  tree.Add("BAT0", kLaptopBattery);
  setenv(kPowerSupplyRootVariable, tree.Root().c_str(), 1);
  std::unique_ptr<BatteryDriver> driver = BatteryDriver::Create();
  unsetenv(kPowerSupplyRootVariable);

  EXPECT_EQ(FirstBattery(*driver), tree.Path("BAT0"));
  EXPECT_EQ(VoltageText(*driver), "12456");
}

// Every open in the tree, as the kernel reports it: "BAT0" for the supply's directory, "BAT0/type"
// for one of its attributes, "power_supply" for the class. A missing attribute's failed open is
// not seen.
class OpenRecorder {
 public:
  OpenRecorder(const PowerSupplyTree& tree, const std::vector<std::string>& supplies)
      : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!inotify_.Valid()) throw std::runtime_error("no inotify");
    Watch(tree.Root(), "power_supply");
    for (const std::string& supply : supplies) Watch(tree.Path(supply), supply);
  }

  // What was opened since the last call, sorted.
  std::vector<std::string> Opens() {
    std::vector<std::string> opens;
    alignas(inotify_event) char buffer[16384];
    ssize_t count = 0;
    while ((count = read(inotify_.Get(), buffer, sizeof buffer)) > 0) {
      for (ssize_t offset = 0; offset < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string& directory = watched_.at(event->wd);
        const std::string name = event->len > 0 ? event->name : "";
        // A supply's directory is reported by its own watch and again by the class's.
        if (name.empty()) {
          opens.push_back(directory);
        } else if ((event->mask & IN_ISDIR) == 0) {
          opens.push_back(directory + "/" + name);
        }
      }
    }
    std::sort(opens.begin(), opens.end());
    return opens;
  }

 private:
  void Watch(const std::string& path, const std::string& label) {
    const int watch = inotify_add_watch(inotify_.Get(), path.c_str(), IN_OPEN);
    if (watch < 0) throw std::runtime_error("cannot watch " + path);
    watched_[watch] = label;
  }

  UniqueFd inotify_;
  std::map<int, std::string> watched_;
};

// A reading lists the class once and opens each supply and each attribute it needs once, and
// nothing that its choice and rules do not need: no capacity, no average voltage while the
// present one reads, no `online` of a battery, and no identity of the battery, whose tag and
// queries share the reading's attributes. The next reading reads everything again, since
// nothing may be kept from one reading to the next.
const std::vector<std::string> kVoltageReadingOpens{
    "AC",        "AC/online",        "AC/type", "BAT0",         "BAT0/present", "BAT0/status",
    "BAT0/type", "BAT0/voltage_now", "BAT1",    "BAT1/present", "BAT1/type",    "power_supply"};

void AddTreeOfOpens(PowerSupplyTree& tree) {
  tree.Add("AC", {{"type", "Mains"}, {"online", "0"}});
  tree.Add("BAT0", With(kLaptopBattery, {{"voltage_avg", "12000000"}}));
  tree.Add("BAT1", With(kLaptopBattery, {{"present", "0"}}));
}

TEST(PowerSupplyDriverTest, AReadingOpensWhatItNeedsOnceAndTheNextOpensItAgain) {
  PowerSupplyTree tree;
  AddTreeOfOpens(tree);
  PowerSupplyDriver driver(tree.Root(), KeptDescriptors::kNever);
  OpenRecorder recorder(tree, {"AC", "BAT0", "BAT1"});

  const std::vector<std::string>& voltage_reading = kVoltageReadingOpens;
  for (int reading = 0; reading < 2; ++reading) {
    std::string text;
    EXPECT_EQ(ReadVoltageText(driver, text).power_source, PowerSource::kBattery);
    EXPECT_EQ(text, "12456");
    EXPECT_EQ(recorder.Opens(), voltage_reading) << "reading " << reading;
  }

  EXPECT_EQ(CapacityText(driver), "41340 mWh - 86.12%");
  EXPECT_EQ(recorder.Opens(),
            (std::vector<std::string>{"AC", "AC/type", "BAT0", "BAT0/energy_full",
                                      "BAT0/energy_full_design", "BAT0/present", "BAT0/type",
                                      "BAT1", "BAT1/present", "BAT1/type", "power_supply"}));
}

// Where descriptors are kept, the next reading reads the same attributes through them and opens
// nothing, until the tree changes in a way they would not show.
TEST(PowerSupplyDriverTest, AKeptReadingOpensNothingUntilTheTreeChanges) {
  PowerSupplyTree tree(kTmpfs);
  AddTreeOfOpens(tree);
  PowerSupplyDriver driver(tree.Root());
  OpenRecorder recorder(tree, {"AC", "BAT0", "BAT1"});

  EXPECT_EQ(VoltageText(driver), "12456");
  EXPECT_EQ(recorder.Opens(), kVoltageReadingOpens);
  tree.Set("BAT0", "voltage_now", "12000000");
  EXPECT_EQ(VoltageText(driver), "12000");
  EXPECT_EQ(recorder.Opens(), std::vector<std::string>{"BAT0/voltage_now"});  // the test's write

  EXPECT_EQ(CapacityText(driver), "41340 mWh - 86.12%");
  EXPECT_EQ(recorder.Opens(),
            (std::vector<std::string>{"BAT0/energy_full", "BAT0/energy_full_design"}));

  tree.Replace("BAT0", "voltage_now", "11000000");
  recorder.Opens();
  EXPECT_EQ(VoltageText(driver), "11000");
  EXPECT_EQ(recorder.Opens(), kVoltageReadingOpens);
}

struct ChangeStep {
  const char* name;
  std::function<void(PowerSupplyTree&)> change;  // made between the reading before and this one
  const char* voltage_text;                      // read over the one before
  ReadingFailure failure;
  PowerSource power_source;
};

struct Keeping {
  const char* name;
  std::string parent;
  KeptDescriptors kept;
};

void PrintTo(const Keeping& k, std::ostream* out) { *out << k.name; }

class ChangingTreeTest : public ::testing::TestWithParam<Keeping> {};

// One driver over a class that changes between readings: each reading sees the class as it is
// then, whatever the reading before it saw, and whatever descriptors it kept.
TEST_P(ChangingTreeTest, EachReadingSeesTheBatteriesAndChargersAsTheyAreNow) {
  PowerSupplyTree tree(GetParam().parent);
  tree.Add("AC", {{"type", "Mains"}, {"online", "0"}});
  tree.Add("BAT1", With(kLaptopBattery, {{"voltage_now", "11111000"}}));
  PowerSupplyDriver driver(tree.Root(), GetParam().kept);
  const ChangeStep steps[] = {
      {"the second bay's battery alone", [](PowerSupplyTree&) {}, "11111", ReadingFailure::kNone,
       kOnBattery},
      {"a battery put into the first bay",
       [](PowerSupplyTree& t) { t.Add("BAT0", kLaptopBattery); }, "12456", ReadingFailure::kNone,
       kOnBattery},
      {"that battery exchanged for another",
       [](PowerSupplyTree& t) {
         t.Set("BAT0", "serial_number", "5678");
         t.Set("BAT0", "voltage_now", "10900000");
       },
       "10900", ReadingFailure::kNone, kOnBattery},
      {"its voltage written in another file put in place",
       [](PowerSupplyTree& t) { t.Replace("BAT0", "voltage_now", "10800000"); }, "10800",
       ReadingFailure::kNone, kOnBattery},
      {"its present voltage gone, the average left",
       [](PowerSupplyTree& t) {
         t.Set("BAT0", "voltage_avg", "10700000");
         t.RemoveAttribute("BAT0", "voltage_now");
       },
       "10700", ReadingFailure::kNone, kOnBattery},
      {"the battery taken out and another put in under its name",
       [](PowerSupplyTree& t) {
         t.Remove("BAT0");
         t.Add("BAT0", With(kLaptopBattery, {{"voltage_now", "10900000"}}));
       },
       "10900", ReadingFailure::kNone, kOnBattery},
      {"the charger plugged in", [](PowerSupplyTree& t) { t.Set("AC", "online", "1"); }, "10900",
       ReadingFailure::kNone, kOnExternal},
      {"the first battery charging, the charger gone",
       [](PowerSupplyTree& t) {
         t.Remove("AC");
         t.Set("BAT0", "status", "Charging");
       },
       "10900", ReadingFailure::kNone, kOnExternal},
      {"the first battery reported absent",
       [](PowerSupplyTree& t) { t.Set("BAT0", "present", "0"); }, "11111", ReadingFailure::kNone,
       kOnBattery},
      {"no battery left",
       [](PowerSupplyTree& t) {
         t.Remove("BAT0");
         t.Remove("BAT1");
       },
       "11111", ReadingFailure::kNoBattery, kOnBattery},
  };
  std::string text;
  for (const ChangeStep& step : steps) {
    step.change(tree);
    const VoltageReading reading = ReadVoltageText(driver, text);
    EXPECT_EQ(text, step.voltage_text) << step.name;
    EXPECT_EQ(reading.failure, step.failure) << step.name;
    EXPECT_EQ(reading.power_source, step.power_source) << step.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangingTreeTest,
    ::testing::Values(Keeping{"nothing kept", ::testing::TempDir(), KeptDescriptors::kNever},
                      Keeping{"kept on tmpfs", kTmpfs, KeptDescriptors::kWhereTheyReadTrue}),
    [](const ::testing::TestParamInfo<Keeping>& case_info) {
      return std::string(case_info.param.kept == KeptDescriptors::kNever ? "nothing_kept" : "kept");
    });

}  // namespace
}  // namespace cellwarden::battery
