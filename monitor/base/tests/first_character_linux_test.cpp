// SPDX-License-Identifier: MIT
#include "monitor/base/first_character_linux.h"

#include <gtest/gtest.h>

#include <string>

namespace cellwarden {
namespace {

struct CharacterCase {
  const char* name;
  const char* locale;
  std::string text;
  std::string first;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class FirstCharacterInLocaleTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(FirstCharacterInLocaleTest, TakesOneWholeCharacterOfTheCodeSet) {
  const CharacterCase& c = GetParam();
  const locale_t locale = newlocale(LC_CTYPE_MASK, c.locale, nullptr);
  if (locale == nullptr) GTEST_SKIP() << c.locale << " is not installed (locales-all has it)";
  const std::string first = FirstCharacterInLocale(c.text, locale);
  freelocale(locale);
  EXPECT_EQ(first, c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstCharacterInLocaleTest,
    ::testing::Values(
        CharacterCase{"empty", "C.UTF-8", "", ""}, CharacterCase{"ascii", "C.UTF-8", ".-", "."},
        CharacterCase{"utf8", "C.UTF-8", "\xe6\x99\x82\xe5\x88\x86", "\xe6\x99\x82"},  // 時分
        CharacterCase{"utf8BeforeAscii", "C.UTF-8", "\xc2\xb7:", "\xc2\xb7"},          // ·:
        // No UTF-8 sequence begins with 0xFA, and 0xE6 0x99 is cut short: a byte alone each.
        CharacterCase{"utf8NoSequence", "C.UTF-8", "\xfa\xb4", "\xfa"},
        CharacterCase{"utf8CutShort", "C.UTF-8", "\xe6\x99", "\xe6"},
        // 時分 in EUC-JP, whose bytes UTF-8's rule would cut after the first.
        CharacterCase{"eucJp", "ja_JP.eucJP", "\xbb\xfe\xca\xac", "\xbb\xfe"},
        CharacterCase{"eucJpAscii", "ja_JP.eucJP", ":", ":"},
        // 時 in Big5, whose second byte may lie in ASCII's range.
        CharacterCase{"big5", "zh_TW.Big5", "\xae\xc9\xa4\xc0", "\xae\xc9"},
        CharacterCase{"big5TrailInAsciiRange", "zh_TW.Big5", "\xa4\x40:", "\xa4\x40"},
        // The C locale's code set is ASCII: every other byte stands alone.
        CharacterCase{"cLocale", "C", "\xbb\xfe", "\xbb"}),
    [](const ::testing::TestParamInfo<CharacterCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace cellwarden
