// SPDX-License-Identifier: MIT
#include "monitor/reading_watch.h"

#include <cmath>
#include <utility>

namespace cellwarden {
namespace {

std::chrono::milliseconds Between(double earlier, double later) {
  return std::chrono::milliseconds(std::llround((later - earlier) * 86400000.0));
}

}  // namespace

ReadingWatch::ReadingWatch(double start) : last_reading_(start) {}

void ReadingWatch::NoteReadingStarted() {
  std::lock_guard lock(mutex_);
  reading_under_way_ = true;
}

bool ReadingWatch::NoteReadingTaken(double now) {
  std::lock_guard lock(mutex_);
  reading_under_way_ = false;
  last_reading_ = now;
  last_failure_.clear();
  return std::exchange(told_, false);
}

void ReadingWatch::NoteReadingFailed(std::string reason) {
  std::lock_guard lock(mutex_);
  reading_under_way_ = false;
  last_failure_ = std::move(reason);
}

std::optional<std::string> ReadingWatch::OutageToTell(double now) {
  std::lock_guard lock(mutex_);
  if (told_ || Between(last_reading_, now) < kPatience) return std::nullopt;
  told_ = true;
  // A read that has not returned says more than a failure from before it began.
  if (reading_under_way_) return "a reading of the battery has not returned";
  if (!last_failure_.empty()) return last_failure_;
  return "no reading was taken";
}

std::chrono::milliseconds ReadingWatch::UntilNextLook(double now) const {
  std::lock_guard lock(mutex_);
  if (told_) return kPatience;  // until a reading comes, looking is all there is to do
  return kPatience - Between(last_reading_, now);
}

}  // namespace cellwarden
