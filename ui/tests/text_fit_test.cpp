// SPDX-License-Identifier: MIT
#include "ui/form/text_fit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using ::testing::IsSupersetOf;

std::vector<std::string> TextsOf(const std::vector<ShowableTexts>& all, std::string_view name) {
  for (const ShowableTexts& control : all) {
    if (control.place->name == name) return control.texts;
  }
  return {};
}

// The widest of each kind, for the view to make room for: a capacity with all its digits, the
// longest estimate of the locale's clock, and the caption an alarm brings.
TEST(TextFit, TheWindowCanShowTheWidestTextOfEachKind) {
  testing::FormWorld world;
  RegionalSettings twelve_hour;
  twelve_hour.decimal_separator = ',';
  twelve_hour.twelve_hour_clock = true;
  twelve_hour.am_designator = "AM";
  twelve_hour.pm_designator = "PM";

  const std::vector<ShowableTexts> texts = TextsTheWindowCanShow(world.form, {});
  EXPECT_THAT(TextsOf(texts, "Label5"), IsSupersetOf({"n/A", "99999 mWh - 99.99%"}));
  EXPECT_THAT(TextsOf(texts, "timeleft"), IsSupersetOf({"n/a", "00:00:00", "88:88:88"}));
  EXPECT_THAT(TextsOf(texts, "Button2"), IsSupersetOf({"actualize", "start monitoring"}));
  EXPECT_THAT(TextsOf(texts, "current"), IsSupersetOf({"0", "99999", "00000"}));

  const std::vector<ShowableTexts> local = TextsTheWindowCanShow(world.form, twelve_hour);
  EXPECT_THAT(TextsOf(local, "Label5"), IsSupersetOf({"88888 mWh - 88,88%"}));
  EXPECT_THAT(TextsOf(local, "timeleft"), IsSupersetOf({"88:88:88 AM", "88:88:88 PM"}));
}

}  // namespace
}  // namespace cellwarden::ui
