// SPDX-License-Identifier: MIT
#include "monitor/base/first_character_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace cellwarden {
namespace {

struct CharacterCase {
  const char* name;
  unsigned code_page;
  std::string text;
  std::string first;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class FirstCharacterInCodePageTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(FirstCharacterInCodePageTest, TakesOneWholeCharacterOfTheCodePage) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(FirstCharacterInCodePage(c.text, c.code_page), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstCharacterInCodePageTest,
    ::testing::Values(
        CharacterCase{"empty", 932, "", ""},
        // 時分 in Shift JIS; its half-width katakana are single bytes in the lead bytes' range.
        CharacterCase{"shiftJis", 932, "\x8e\x9e\x95\xaa", "\x8e\x9e"},
        CharacterCase{"shiftJisAscii", 932, ":", ":"},
        CharacterCase{"shiftJisHalfWidthKatakana", 932, "\xb1\xb2", "\xb1"},
        CharacterCase{"shiftJisLeadByteAlone", 932, "\x8e", "\x8e"},
        CharacterCase{"gbk", 936, "\xca\xb1\xb7\xd6", "\xca\xb1"},
        CharacterCase{"westernSingleByte", 1252, "\x8e\x9e", "\x8e"},
        CharacterCase{"utf8", 65001, "\xe6\x99\x82\xe5\x88\x86", "\xe6\x99\x82"},
        CharacterCase{"utf8NoSequence", 65001, "\xfa\xb4", "\xfa"}),
    [](const ::testing::TestParamInfo<CharacterCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
