// SPDX-License-Identifier: MIT
#include "ui/form/session_key.h"

#include <gtest/gtest.h>

#include <set>

namespace cellwarden::ui {
namespace {

// Checks how a session key is made from a login session id, a Wayland display and an X display:
// the first one that isn't empty is used, behind a prefix that tells its kind, and "none" stands
// in when all three are empty. A table of inputs feeds one parameterized test, which compares the
// exact key and then its length and alphabet. A separate test makes sure that similar inputs do
// not end up with the same key.
struct KeyCase {
  const char* name;
  std::string session_id, wayland_display, display;
  std::string key;
};

class SessionKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SessionKeyTest, NamesTheSessionSafelyForAFile) {
  const KeyCase& c = GetParam();
  const std::string key = SessionKey(c.session_id, c.wayland_display, c.display);
  EXPECT_EQ(key, c.key);
  EXPECT_LE(key.size(), kMostSessionKeyBytes);
  // A slash or dot left in the key would fail here, so a value such as "../../x" cannot lead out
  // of a folder when the key becomes part of a file name.
  EXPECT_EQ(
      key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
}

// A byte outside the allowed set becomes an underscore and two lowercase hex digits: ":" is 0x3a
// and "." is 0x2e, so "localhost:10.0" gives "localhost_3a10_2e0". The underscore is escaped too,
// as "_5f", or the text "_2f" would read like an escaped slash. The long row keeps 23 of its 200
// letters and ends in 16 hash digits, 48 bytes with the prefix.
INSTANTIATE_TEST_SUITE_P(
    Environments, SessionKeyTest,
    ::testing::Values(KeyCase{"TheLogindSessionFirst", "c2", "wayland-0", ":0", "session-c2"},
                      KeyCase{"ThenTheWaylandDisplay", "", "wayland-0", ":1", "wayland-wayland-0"},
                      KeyCase{"ThenTheXDisplay", "", "", "localhost:10.0", "x-localhost_3a10_2e0"},
                      KeyCase{"NoneOfThem", "", "", "", "none"},
                      KeyCase{"APath", "", "/run/user/1000/wayland-0", "",
                              "wayland-_2frun_2fuser_2f1000_2fwayland-0"},
                      KeyCase{"ParentFolders", "../../x", "", "", "session-_2e_2e_2f_2e_2e_2fx"},
                      KeyCase{"Dots", "..", "", "", "session-_2e_2e"},
                      KeyCase{"ControlAndHighBytes", "a\nb\x7f\xff", "", "", "session-a_0ab_7f_ff"},
                      KeyCase{"TheEscapeItself", "_2f", "", "", "session-_5f2f"},
                      KeyCase{"LongEndsInAHash", std::string(200, 'a'), "", "",
                              "session-" + std::string(23, 'a') + "-" + "e1ae1c39e3e14b46"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SessionKeyDistinctTest, DistinctValuesGiveDistinctKeys) {
  const std::string long_value(300, 'x');
  // The set merges equal keys, so a collision shows as a size below seven. The three ":0" values
  // differ only by prefix, and the two long ones only in their last character, which the cut
  // removes and the hash must still reflect.
  const std::set<std::string> keys{
      SessionKey("", "", ":0"),
      SessionKey("", "", "0"),
      SessionKey("", "", "_3a0"),
      SessionKey("", ":0", ""),
      SessionKey(":0", "", ""),
      SessionKey(long_value + "1", "", ""),
      SessionKey(long_value + "2", "", ""),
  };
  EXPECT_EQ(keys.size(), 7u);
}

}  // namespace
}  // namespace cellwarden::ui
