// SPDX-License-Identifier: MIT
#include "ui/form/later_start_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using State = LaterStartRequestReader::State;

const std::string kVersion = "cellwarden-later-start 1\n";

struct RoundTripCase {
  const char* name;
  std::vector<std::string> arguments;
};

class LaterStartRequestRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Whole and in one-byte pieces, as a socket may hand it over.
TEST_P(LaterStartRequestRoundTrip, GivesTheArgumentsBackByteForByte) {
  const std::optional<std::string> request = LaterStartRequest(GetParam().arguments);
  ASSERT_TRUE(request);

  LaterStartRequestReader whole;
  EXPECT_EQ(whole.Add(*request), State::kComplete);
  EXPECT_THAT(whole.Arguments(), ElementsAreArray(GetParam().arguments));

  LaterStartRequestReader bytewise;
  for (size_t i = 0; i + 1 < request->size(); ++i) {
    ASSERT_EQ(bytewise.Add(request->substr(i, 1)), State::kIncomplete) << "after byte " << i;
    EXPECT_THAT(bytewise.Arguments(), IsEmpty());
  }
  EXPECT_EQ(bytewise.Add(request->substr(request->size() - 1)), State::kComplete);
  EXPECT_THAT(bytewise.Arguments(), ElementsAreArray(GetParam().arguments));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LaterStartRequestRoundTrip,
    ::testing::Values(RoundTripCase{"None", {}},
                      RoundTripCase{"Five", {"11500", "1", "0", "0", "1"}},
                      RoundTripCase{"AnyBytes",
                                    {std::string("a\nb\0c", 5), "12\n3\n", "\xff\xfe\x80", " \"\" ",
                                     "", "cellwarden-later-start 1\n"}},
                      RoundTripCase{"OneAsLongAsFits",
                                    {std::string(4096 - kVersion.size() - 7, 'x')}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LaterStartRequestTest, ArgumentsTooLongForTheBoundGiveNoRequest) {
  EXPECT_FALSE(LaterStartRequest({std::string(4096, '1')}));
  EXPECT_FALSE(LaterStartRequest(std::vector<std::string>(2000, "1")));
  EXPECT_FALSE(LaterStartRequest({std::string(4096 - kVersion.size() - 6, 'x')}));
}

struct MalformedCase {
  const char* name;
  std::string bytes;
};

class MalformedLaterStartRequest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedLaterStartRequest, IsRefusedAndStaysRefused) {
  LaterStartRequestReader reader;
  EXPECT_EQ(reader.Add(GetParam().bytes), State::kMalformed);
  EXPECT_THAT(reader.Arguments(), IsEmpty());
  EXPECT_EQ(reader.Add(*LaterStartRequest({})), State::kMalformed);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedLaterStartRequest,
    ::testing::Values(MalformedCase{"Garbage", "GET / HTTP/1.0\r\n\r\n"},
                      MalformedCase{"TheEarlierShowRequest", "show\n"},
                      MalformedCase{"AnotherVersion", "cellwarden-later-start 2\n0\n"},
                      MalformedCase{"NoCount", kVersion + "\n"},
                      MalformedCase{"SignedCount", kVersion + "+1\n"},
                      MalformedCase{"LeadingZero", kVersion + "01\n1\nx"},
                      MalformedCase{"LetterInALength", kVersion + "1\n1a\nx"},
                      MalformedCase{"NumberTooLong", kVersion + "00000"},
                      MalformedCase{"MoreArgumentsThanCanFit", kVersion + "3000\n"},
                      MalformedCase{"AnArgumentLongerThanCanFit", kVersion + "1\n4090\n"},
                      MalformedCase{"BytesAfterTheRequest", kVersion + "1\n1\nxy"},
                      MalformedCase{"TooLong", kVersion + "1\n9999\n" + std::string(5000, 'x')}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LaterStartRequestReaderTest, ABeginningIsIncompleteAndAnythingAfterTheRequestMalforms) {
  const std::string request = *LaterStartRequest({"9300"});
  LaterStartRequestReader reader;
  EXPECT_EQ(reader.Add(request.substr(0, 10)), State::kIncomplete);
  EXPECT_EQ(reader.Add(request.substr(10)), State::kComplete);
  EXPECT_EQ(reader.Add("\n"), State::kMalformed);
  EXPECT_THAT(reader.Arguments(), IsEmpty());

  // Pieces that add up beyond the bound, each of them small.
  LaterStartRequestReader flood;
  flood.Add(kVersion + "1\n4000\n");
  State state = State::kIncomplete;
  for (int i = 0; i < 100 && state == State::kIncomplete; ++i)
    state = flood.Add(std::string(64, 'x'));
  EXPECT_EQ(state, State::kMalformed);
}

TEST(LaterStartAnswerTest, NamesEachOutcomeAndNothingElse) {
  for (const LaterStartOutcome outcome :
       {LaterStartOutcome::kRestarted, LaterStartOutcome::kStarted, LaterStartOutcome::kUnchanged,
        LaterStartOutcome::kBusy, LaterStartOutcome::kFailed}) {
    const std::string answer = LaterStartAnswer(outcome);
    EXPECT_LE(answer.size(), kMostLaterStartAnswerBytes);
    EXPECT_EQ(ReadLaterStartAnswer(answer), outcome) << answer;
  }
  EXPECT_EQ(LaterStartAnswer(LaterStartOutcome::kRestarted), "restarted\n");
  for (const char* other : {"", "restarted", "Restarted\n", "restarted\r\n", "show\n"}) {
    EXPECT_FALSE(ReadLaterStartAnswer(other)) << other;
  }
}

}  // namespace
}  // namespace cellwarden::ui
