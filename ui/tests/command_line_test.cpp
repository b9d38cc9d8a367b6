// SPDX-License-Identifier: MIT
#include "ui/form/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> arguments;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, FindsTheArgumentsAfterTheProgramsPath) {
  EXPECT_THAT(SplitCommandLine(GetParam().line), ElementsAreArray(GetParam().arguments))
      << "line: " << GetParam().line;
}

const std::vector<std::string> kFive{"9000", "1", "0", "0", "1"};

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"ProgramOnly", "cellwarden.exe", {}},
        SplitCase{"FiveArguments", "cellwarden.exe 9000 1 0 0 1", kFive},
        SplitCase{"QuotedProgramPath", "\"C:\\Program Files\\Cellwarden.exe\" 9000 1 0 0 1", kFive},
        SplitCase{"AnySeparators", "cellwarden.exe\t9000\x01 1\n0\r0\x1f  1 ", kFive},
        SplitCase{"HighCodesBelongToArguments", "p \x7f\x80\xff", {"\x7f\x80\xff"}},
        SplitCase{"PairsOfQuotesAnywhereAreNotCounted",
                  "\"\" cellwarden.exe \"\" 9000 1 \"\"\"\" 0 \"\"0 1 \"\"", kFive},
        SplitCase{"PairsOfQuotesWithoutSeparators", "p \"\"\"\"9000", {"9000"}},
        SplitCase{"LoneQuoteAtTheEndIsNoArgument", "cellwarden.exe 9000 1 0 0 1 \"", kFive},
        SplitCase{"UnmatchedQuoteTakesTheRestOfTheLine",
                  "cellwarden.exe 9000 \"1 0 0 1",
                  {"9000", "1 0 0 1"}},
        SplitCase{"UnmatchedQuoteKeepsTrailingSeparators", "p 1 \"  ", {"1", "  "}},
        SplitCase{"QuotedLeadingSpaces", "p 9000 \"  1\" 0", {"9000", "  1", "0"}},
        SplitCase{"QuotedTrailingSpace", "p \"1 \"", {"1 "}},
        SplitCase{"TouchingStretchesFormOneArgument", "p a\"b c\"d\"\"e", {"ab cde"}},
        SplitCase{"EmptyQuotesInsideAnArgument", "p 9\"\"000", {"9000"}},
        SplitCase{"NoEscapes", "p a\\\"b c\\\"", {"a\\b c\\"}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

// Shift-JIS lead bytes, as CharNextA steps them on a Japanese system.
const char* ShiftJisStep(const char* c) {
  const auto byte = static_cast<unsigned char>(*c);
  const bool lead = (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
  return lead ? c + 2 : c + 1;
}

TEST(SplitCommandLineTest, ADoubleByteCharacterIsNeverSplit) {
  // The trail bytes here are a double quote and a space.
  const std::string line = "p \x81\" 1 \x82 2";
  EXPECT_THAT(SplitCommandLine(line, ShiftJisStep), ElementsAre("\x81\"", "1", "\x82 2"));
  EXPECT_THAT(SplitCommandLine(line), ElementsAre("\x81 1 \x82 2"));
}

TEST(SplitCommandLineTest, ALeadByteAtTheEndStaysInsideTheLine) {
  EXPECT_THAT(SplitCommandLine("p 1 \x81", ShiftJisStep), ElementsAre("1", "\x81"));
}

TEST(ArgumentsFromArgvTest, TakesWhatFollowsTheProgramAndSkipsEmptyOnes) {
  const char* argv[] = {"cellwarden", "", "9000", "1", "", "0", "0", "1", ""};
  EXPECT_THAT(ArgumentsFromArgv(9, argv), ElementsAreArray(kFive));

  const char* toolkit_options[] = {"cellwarden", "-style", "fusion"};
  EXPECT_THAT(ArgumentsFromArgv(3, toolkit_options), ElementsAre("-style", "fusion"));

  const char* program_only[] = {"cellwarden"};
  EXPECT_THAT(ArgumentsFromArgv(1, program_only), IsEmpty());
}

}  // namespace
}  // namespace cellwarden::ui
