// SPDX-License-Identifier: MIT
#include "ui/window/start_up_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/form/command_line.h"
#include "ui/window/command_line_windows.h"
#include "ui/window/form_font_windows.h"

namespace cellwarden::ui {
namespace {

TEST(StartUpShow, FollowsTheShowCommandOnlyWhenTheStartUpInformationCarriesOne) {
  const struct {
    DWORD flags;
    WORD show;
    StartUpShow expected;
  } cases[] = {
      {STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, StartUpShow::kToTray},
      {STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, StartUpShow::kMaximized},
      {STARTF_USESHOWWINDOW, SW_SHOWNORMAL, StartUpShow::kNormal},
      {STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, StartUpShow::kNormal},
      {STARTF_USESHOWWINDOW, SW_HIDE, StartUpShow::kNormal},
      {0, SW_SHOWMINNOACTIVE, StartUpShow::kNormal},
      {0, SW_SHOWMAXIMIZED, StartUpShow::kNormal},
  };
  for (const auto& c : cases) {
    STARTUPINFOA start_up{};
    start_up.cb = sizeof(start_up);
    start_up.dwFlags = c.flags;
    start_up.wShowWindow = c.show;
    EXPECT_EQ(StartUpShowFrom(start_up), c.expected) << "flags " << c.flags << ", show " << c.show;
  }
}

struct SplitCase {
  const char* line;
  std::vector<std::string> arguments;
};

void ExpectSplits(const std::vector<SplitCase>& cases) {
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line, AnsiCharStep), c.arguments) << c.line;
  }
}

// Run with a Japanese locale, which gives Wine the ANSI code page 932 (see the test list).
TEST(AnsiCommandLine, KeepsDoubleByteCharactersWhole) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932, not " << GetACP();
  ExpectSplits({
      {"prog \x83\x41 1", {"\x83\x41", "1"}},
      // A quote right after a lead byte is that character's second byte, not a quote.
      {"prog \x83\" a b\"", {"\x83\"", "a", "b"}},
      {"\"C:\\\x83\x5c\\prog.exe\" 9300 1 0 0 0", {"9300", "1", "0", "0", "0"}},
      // A lead byte at the very end is a character of its own.
      {"prog 1 \x83", {"1", "\x83"}},
  });
}

TEST(AnsiCommandLine, StepsSingleBytesInASingleByteCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the ANSI code page 1252, not " << GetACP();
  ExpectSplits({
      {"prog \x83\" a b\"", {"\x83 a b"}},
      {"prog \xe4\xf6 1", {"\xe4\xf6", "1"}},
  });
}

int CellHeight(HFONT font) {
  WindowTextContext context(nullptr, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(context.Get(), &metrics);
  return metrics.tmHeight;
}

TEST(FormFont, IsAFaceTheSystemHasAtTheHeightAsked) {
  const UniqueFont font = CreateFormFont(FormFace(), 16);
  const std::string face = FontFace(font.Get());
  EXPECT_TRUE(std::any_of(std::begin(kFormFontFaces), std::end(kFormFontFaces),
                          [&](const char* listed) { return face == listed; }))
      << face;

  LOGFONTA asked{};
  asked.lfHeight = -16;
  lstrcpynA(asked.lfFaceName, face.c_str(), LF_FACESIZE);
  const UniqueFont reference(CreateFontIndirectA(&asked));
  EXPECT_EQ(CellHeight(font.Get()), CellHeight(reference.Get()));
}

}  // namespace
}  // namespace cellwarden::ui
