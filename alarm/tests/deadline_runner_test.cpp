// SPDX-License-Identifier: MIT
#include "alarm/deadline_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

namespace cellwarden::alarm {
namespace {

using std::chrono::milliseconds;

// Deadlines here are far shorter or far longer than the jobs; what is checked is which side of
// them a job ends on, never how long anything took.
constexpr milliseconds kOverrun{10};
constexpr milliseconds kAmple = std::chrono::hours(1);

TEST(DeadlineRunnerTest, AJobThatEndsInTimeHasEndedWhenTheRunReturnsAndItsThrowIsDropped) {
  const auto runner = DeadlineRunner::Create();
  bool ran = false;

  EXPECT_TRUE(runner->RunWithin(kAmple, [&ran] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(runner->RunWithin(kAmple, [] { throw std::runtime_error("the mixer is gone"); }));
}

TEST(DeadlineRunnerTest, AnOverrunningJobGoesOnAloneOnWhatItHoldsAndTheNextWaitsForIt) {
  const auto runner = DeadlineRunner::Create();
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto speakers = std::make_shared<int>(20000);
  std::promise<int> restored;
  std::atomic<bool> second_started{false};
  std::promise<void> second_ran;

  EXPECT_FALSE(runner->RunWithin(kOverrun, [&started, released, speakers, &restored] {
    started.set_value();
    released.wait();
    restored.set_value(*speakers);
  }));
  speakers.reset();  // only the job holds them now
  started.get_future().wait();
  EXPECT_FALSE(runner->RunWithin(kOverrun, [&second_started, &second_ran] {
    second_started = true;
    second_ran.set_value();
  }));
  EXPECT_FALSE(second_started);  // one at a time: it has not started beside the first

  release.set_value();
  EXPECT_EQ(restored.get_future().get(), 20000);
  second_ran.get_future().wait();
}

// A program that ends during a loud beep: the beep may still put the volume back, and no sound
// starts after the end has begun.
TEST(DeadlineRunnerTest, FinishingWaitsForTheJobUnderWayAndTakesNoMore) {
  const auto runner = DeadlineRunner::Create();
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool restored = false;

  EXPECT_FALSE(runner->RunWithin(kOverrun, [&started, released, &restored] {
    started.set_value();
    released.wait();
    restored = true;
  }));
  started.get_future().wait();
  EXPECT_FALSE(runner->FinishWithin(kOverrun));  // the job is still under way
  release.set_value();
  EXPECT_TRUE(runner->FinishWithin(kAmple));
  EXPECT_TRUE(restored);

  bool ran = false;
  EXPECT_FALSE(runner->RunWithin(kAmple, [&ran] { ran = true; }));
  EXPECT_TRUE(runner->FinishWithin(kAmple));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace cellwarden::alarm
