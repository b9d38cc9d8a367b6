// SPDX-License-Identifier: MIT
#include "monitor/base/time_picture.h"

#include <gtest/gtest.h>

namespace cellwarden {
namespace {

struct PictureCase {
  const char* picture;
  bool twelve_hour_clock;
  bool leading_zero_hours;
  const char* time_separator;
  std::optional<bool> designator_first;
};

class TimePictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TimePictureTest, ReadsClockZeroSeparatorAndDesignator) {
  const PictureCase& c = GetParam();
  const std::optional<TimeFormatFields> fields = ReadTimePicture(c.picture);
  ASSERT_TRUE(fields.has_value()) << c.picture;
  EXPECT_EQ(fields->twelve_hour_clock, c.twelve_hour_clock) << c.picture;
  EXPECT_EQ(fields->leading_zero_hours, c.leading_zero_hours) << c.picture;
  EXPECT_EQ(fields->time_separator, c.time_separator) << c.picture;
  EXPECT_EQ(fields->designator_first, c.designator_first) << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimePictureTest,
    ::testing::Values(PictureCase{"HH:mm:ss", false, true, ":", std::nullopt},  // de-DE
                      PictureCase{"h:mm:ss tt", true, false, ":", false},       // en-US
                      PictureCase{"tt h:mm:ss", true, false, ":", true},        // zh-CN
                      PictureCase{"H.mm.ss", false, false, ".", std::nullopt},  // fi-FI
                      PictureCase{"hh:mm:ss tt", true, true, ":", false},       // en-PH
                      PictureCase{"tt hh:mm:ss", true, true, ":", true},        // ko-KR
                      PictureCase{"t h:mm:ss", true, false, ":", true},         // one-letter
                      PictureCase{"HH' h 'mm' min 'ss", false, true, " h ", std::nullopt},
                      PictureCase{"H'h''m'mm", false, false, "h'm", std::nullopt},  // '' is '
                      PictureCase{"HH'mm'mm", false, true, "mm", std::nullopt},     // quoted m
                      PictureCase{"HHmmss", false, true, "", std::nullopt},
                      PictureCase{"HH", false, true, "", std::nullopt}));

TEST(TimePicture, WithoutAnHourFieldSaysNothing) {
  EXPECT_FALSE(ReadTimePicture("").has_value());
  EXPECT_FALSE(ReadTimePicture("mm:ss").has_value());
  EXPECT_FALSE(ReadTimePicture("'HH':mm").has_value());
}

}  // namespace
}  // namespace cellwarden
