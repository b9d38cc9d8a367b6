// SPDX-License-Identifier: MIT
#include "ui/form/font_sizes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace cellwarden::ui {
namespace {

// Every character half as wide as the font is high; a button's or box's frame and indicator
// add 10 px at every size.
int FakeWidth(const ControlPlacement& place, const std::string& text, int pixel_size) {
  const int frame = place.kind == ControlKind::kLabel ? 0 : 10;
  return static_cast<int>(text.size()) * pixel_size / 2 + frame;
}

struct Case {
  const char* what;
  std::map<std::string_view, std::vector<std::string>> texts;  // the other controls show none
  std::map<std::string_view, int> sizes;                       // the others at 16 px
  std::vector<std::string> overruns;
};

std::vector<ShowableTexts> WindowShowing(
    const std::map<std::string_view, std::vector<std::string>>& texts) {
  std::vector<ShowableTexts> all;
  for (const ControlPlacement& place : kFormLayout) {
    const auto shown = texts.find(place.name);
    all.push_back({&place, shown != texts.end() ? shown->second : std::vector<std::string>{}});
  }
  return all;
}

TEST(TextFitFontSizes, EachControlStepsDownOnlyAsFarAsItsOwnTextsNeed) {
  const std::string endless(60, 'x');
  const std::vector<Case> cases = {
      {"everything fits at the layout's size",
       {{"Button2", {"actualize"}}, {"Label4", {"Fully charged"}}, {"timeleft", {"23:59"}}},
       {},
       {}},
      // 16 characters of 5 px and the frame need 90 px at 10 px; 82 at 9.
      {"a button's longest caption steps it down alone",
       {{"Button2", {"actualize", "start monitoring"}}, {"Label4", {"Fully charged"}}},
       {{"Button2", 9}},
       {}},
      {"a label that would leave the window steps down alone",
       {{"Label7", {"time left:"}}, {"timeleft", {"n/a", "11:59:59 PM"}}},
       {{"timeleft", 11}},
       {}},
      // The box on its left keeps its place and size; the voltage grows to the left up to it.
      {"a right-aligned label reaching into a box steps down alone",
       {{"current", {"0", "99999999"}}, {"logbox", {"log"}}},
       {{"current", 15}},
       {}},
      // Each would fit if the other stepped down; neither is favoured.
      {"a right-aligned label and the label on its left step down together",
       {{"Label3", {"minimum"}}, {"Umindisp", {"99999999999"}}, {"current", {"99999"}}},
       {{"Label3", 14}, {"Umindisp", 14}},
       {}},
      {"a text that fits at no size leaves its control at the smallest, and is told",
       {{"Label5", {"n/A", endless}}, {"Label4", {"Fully charged"}}},
       {{"Label5", kSmallestFontPixelSize}},
       {"Label5 \"" + endless + "\" reaches into the window's edge by 26 px"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FontSizes chosen = ChooseFontSizes(WindowShowing(c.texts), FakeWidth);
    for (const ControlPlacement& place : kFormLayout) {
      const auto expected = c.sizes.find(place.name);
      EXPECT_EQ(chosen.Of(place.name), expected != c.sizes.end() ? expected->second : 16)
          << place.name;
    }
    EXPECT_THAT(chosen.overruns, ::testing::ElementsAreArray(c.overruns));
  }
}

}  // namespace
}  // namespace cellwarden::ui
