// SPDX-License-Identifier: MIT
#include "ui/form/usage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace cellwarden::ui {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

TEST(TextAskedFor, ALoneHelpOrVersionAsksForItsText) {
  EXPECT_THAT(TextAskedFor({"--help"}), Optional(UsageText()));
  EXPECT_THAT(TextAskedFor({"-h"}), Optional(UsageText()));
  EXPECT_THAT(TextAskedFor({"--version"}), Optional(VersionText()));
}

// These start the guard: the count rule ignores all arguments but five, and five are read as
// they stand, so none of them may be taken for a request.
TEST(TextAskedFor, EveryOtherCommandLineStartsTheGuard) {
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"9300"},
      {"--help", "--version"},
      {"--version", "1"},
      {"-h", "1", "0", "0", "0"},
      {"9300", "1", "0", "0", "--help"},
      {"--HELP"},
      {"-help"},
      {"--help=1"},
      {" --help"},
      {"-v"},
      {"-platform"},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(TextAskedFor(line), std::nullopt) << ::testing::PrintToString(line);
  }
}

TEST(UsageText, NamesTheArgumentsTheDefaultAndHowToChooseAThreshold) {
  const std::string usage = UsageText();
  for (const char* word :
       {"THRESHOLD", "MESSAGE", "SOUND", "HIBERNATE", "FORCE", "9300", "6200", "12400",
        "/sys/class/power_supply/BAT*/voltage_min_design", "vvf.txt", "cellwarden-plot"}) {
    EXPECT_THAT(usage, HasSubstr(word));
  }
}

TEST(UsageText, FitsAnEightyColumnTerminal) {
  std::istringstream lines(UsageText());
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_LT(line.size(), 80u) << "line " << number << ": " << line;
  }
}

}  // namespace
}  // namespace cellwarden::ui
