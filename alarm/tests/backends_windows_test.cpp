// SPDX-License-Identifier: MIT
// The Windows backends as far as they can run in a test: the mixer when the system has none, and
// the look-up of the suspend entry point (never called: it would suspend the machine).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "alarm/power_management.h"
#include "alarm/speaker_alarm_sound.h"
#include "alarm/speaker_volume.h"
#include "alarm/tests/recording_mixer.h"

namespace cellwarden::alarm {
namespace {

TEST(WinmmWithoutSoundTest, LoudBeepFailsAtOnceAndTheMuteRoutinesPassSilently) {
  if (Mixer::Create()->NumberOfDevices() > 0) {
    GTEST_SKIP() << "this system has a mixer; the sound rig's test covers that case";
  }
  auto calls = std::make_shared<cellwarden::testing::CallLog>();
  auto boxes = std::make_shared<cellwarden::testing::RecordingMessageBox>(calls);
  SpeakerAlarmSound sound(Mixer::Create(), std::make_unique<testing::RecordingBeeper>(calls),
                          boxes);
  auto mixer = Mixer::Create();

  EXPECT_FALSE(GetSpeakerMute(*mixer, *boxes));
  SetSpeakerMute(*mixer, *boxes, false);
  try {
    sound.LoudBeep(200, 100, 65535);
    ADD_FAILURE() << "LoudBeep went through without a mixer";
  } catch (const VolumeError& failure) {
    // The number is the system's: Wine answers "invalid handle" where the device is missing.
    const std::string text = failure.what();
    const std::string expected = "GetMasterVolume failure, multimedia system error #";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_GT(std::stoi(text.substr(expected.size())), 0);
  }
  EXPECT_THAT(calls->Calls(), ::testing::IsEmpty());  // no beep, no box
}

TEST(PowrprofTest, LooksUpSetSuspendStateAndKeepsTheLibraryLoaded) {
  const std::unique_ptr<PowerManagement> power = PowerManagement::Create();

  std::string failure;
  EXPECT_TRUE(power->LookUpSetSuspendState(failure));
  EXPECT_NE(GetModuleHandleA("POWRPROF.dll"), nullptr);
  EXPECT_TRUE(power->LookUpSetSuspendState(failure));  // now from the loaded library
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace cellwarden::alarm
