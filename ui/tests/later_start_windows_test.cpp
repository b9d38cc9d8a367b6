// SPDX-License-Identifier: MIT
#include "ui/window/later_start_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/tests/form_fakes.h"
#include "ui/window/command_line_windows.h"
#include "ui/window/form_window_windows.h"

namespace cellwarden::ui {
namespace {

using Arguments = std::optional<std::vector<std::string>>;

Arguments ArgumentsOf(ULONG_PTR tag, const std::string& bytes, DWORD size) {
  COPYDATASTRUCT data{tag, size, const_cast<char*>(bytes.data())};
  return LaterStartArguments(data, SingleByteStep);
}

// The bytes as a later start sends them: the line and its zero.
Arguments ArgumentsOf(const std::string& line) {
  return ArgumentsOf(kLaterStartTag, line, static_cast<DWORD>(line.size() + 1));
}

TEST(LaterStartArguments, SplitsTheLineAsAtStartUp) {
  const struct {
    std::string line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"\"C:\\Program Files\\Cellwarden\\Cellwarden.exe\" 11500 1 0 0 1",
       {"11500", "1", "0", "0", "1"}},
      {"Cellwarden.exe 0 0 \" 1\" 1 0x1", {"0", "0", " 1", "1", "0x1"}},
      // A start from the menu brings no settings.
      {"Cellwarden.exe", {}},
      {"Cellwarden.exe  \t", {}},
      {"Cellwarden.exe 9300 \"\" 1", {"9300", "1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsOf(c.line), c.arguments) << c.line;
}

TEST(LaterStartArguments, RefusesWhatNoLaterStartSends) {
  const std::string line = "Cellwarden.exe 11500 1 0 0 1";
  const auto size = static_cast<DWORD>(line.size() + 1);
  const std::string longest(kLaterStartMaxBytes - 1, 'x');
  const std::string too_long(kLaterStartMaxBytes, 'x');
  const std::string inner_zero("Cellwarden.exe\0 11500", 21);
  const std::string empty;
  EXPECT_TRUE(ArgumentsOf(longest)) << "the longest line taken";

  const struct {
    const char* what;
    ULONG_PTR tag;
    const std::string& bytes;
    DWORD size;
  } cases[] = {
      {"another tag", kLaterStartTag + 1, line, size},
      {"no tag", 0, line, size},
      {"no bytes", kLaterStartTag, line, 0},
      {"only the zero", kLaterStartTag, empty, 1},
      {"no terminating zero", kLaterStartTag, line, size - 1},
      {"a zero inside", kLaterStartTag, inner_zero, static_cast<DWORD>(inner_zero.size() + 1)},
      {"too long", kLaterStartTag, too_long, static_cast<DWORD>(too_long.size() + 1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArgumentsOf(c.tag, c.bytes, c.size), std::nullopt) << c.what;

  COPYDATASTRUCT no_data{kLaterStartTag, size, nullptr};
  EXPECT_EQ(LaterStartArguments(no_data, SingleByteStep), std::nullopt) << "no data";
}

TEST(LaterStartArguments, TakesWhatALaterStartSends) {
  const std::string line = "\"C:\\Cellwarden.exe\" 11500 1 0 0 1";
  const COPYDATASTRUCT data = LaterStartData(line);
  EXPECT_EQ(LaterStartArguments(data, AnsiCharStep),
            (std::vector<std::string>{"11500", "1", "0", "0", "1"}));
}

TEST(LaterStartAnswer, TellsEachOutcomeAndNoneForARefusal) {
  for (LaterStartOutcome outcome :
       {LaterStartOutcome::kRestarted, LaterStartOutcome::kStarted, LaterStartOutcome::kUnchanged,
        LaterStartOutcome::kBusy, LaterStartOutcome::kFailed}) {
    const LRESULT answer = LaterStartAnswer(outcome);
    EXPECT_NE(answer, 0);
    EXPECT_EQ(LaterStartOutcomeOf(static_cast<DWORD_PTR>(answer)), outcome);
  }
  EXPECT_EQ(LaterStartOutcomeOf(0), std::nullopt) << "a refusal";
  EXPECT_EQ(LaterStartOutcomeOf(6), std::nullopt);
  EXPECT_EQ(LaterStartOutcomeOf(static_cast<DWORD_PTR>(-1)), std::nullopt);
}

// A window whose every message opens a "box" at once: a start waiting for it hears of the
// failure, although the window itself answers nothing.
LRESULT CALLBACK OpensABox(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COPYDATA) return DefWindowProcA(window, message, wparam, lparam);
  AnswerWaitingLaterStartBeforeBox();
  return 0;
}

TEST(AnswerWaitingLaterStartBeforeBox, AnswersAnotherThreadsMessageWithAFailure) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &OpensABox;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "CellwardenTestOpensABox";
  RegisterClassA(&window_class);
  const UniqueWindow window(CreateWindowExA(0, window_class.lpszClassName, "", 0, 0, 0, 0, 0,
                                            HWND_MESSAGE, nullptr, window_class.hInstance,
                                            nullptr));
  ASSERT_NE(window.Get(), nullptr);
  const std::string line = "Cellwarden.exe";

  DWORD_PTR answer = 0;
  std::atomic<bool> done = false;
  std::thread later_start([&] {
    COPYDATASTRUCT data = LaterStartData(line);
    SendMessageTimeoutA(window.Get(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                        5000, &answer);
    done = true;
  });
  MSG message;
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE);
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  later_start.join();
  EXPECT_EQ(LaterStartOutcomeOf(answer), LaterStartOutcome::kFailed);

  // From the window's own thread nobody waits: the window's answer stands.
  COPYDATASTRUCT data = LaterStartData(line);
  EXPECT_EQ(SendMessageA(window.Get(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window over a form with recording collaborators, guarding at 9300 mV; a hand-over sent
// from the test's own thread reaches its window procedure directly.
class Win32FormWindowLaterStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(world_.form, nullptr, nullptr, regional_);
    // Wine makes no window without an X display; the test list runs these on one.
    if (window_->Handle() == nullptr) GTEST_SKIP() << "needs a display";
    world_.form.FormCreate({});
    seen_ = world_.calls->Calls().size();
  }

  // The calls since the last look.
  std::vector<std::string> NewCalls() {
    std::vector<std::string> calls = world_.calls->Calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(seen_));
    seen_ += calls.size();
    return calls;
  }

  LRESULT Send(ULONG_PTR tag, const std::string& line) {
    COPYDATASTRUCT data = LaterStartData(line);
    data.dwData = tag;
    return SendMessageA(window_->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  testing::FormWorld world_;
  RegionalSettingsSnapshot regional_;
  std::optional<Win32FormWindow> window_;
  size_t seen_ = 0;
};

TEST_F(Win32FormWindowLaterStartTest, TheFormTakesTheArgumentsAndTheAnswerTellsTheOutcome) {
  EXPECT_EQ(Send(kLaterStartTag, "\"C:\\Cellwarden.exe\" 11500 1 0 0 1"),
            LaterStartAnswer(LaterStartOutcome::kRestarted));
  EXPECT_THAT(NewCalls(), ElementsAre("NormalizeWindowIfMinimized", "BringToFront", "Stop 1",
                                      "Pause 2500", "Start 11500 message force"));
  EXPECT_EQ(world_.form.Umindisp.Text(), "11500");

  EXPECT_EQ(Send(kLaterStartTag, "Cellwarden.exe"),
            LaterStartAnswer(LaterStartOutcome::kUnchanged));
  EXPECT_THAT(NewCalls(), ElementsAre("NormalizeWindowIfMinimized", "BringToFront"));
}

TEST_F(Win32FormWindowLaterStartTest, MessagesThatAreNoHandOverChangeNothing) {
  EXPECT_EQ(Send(kLaterStartTag + 1, "Cellwarden.exe 11500 1 0 0 1"), 0);
  EXPECT_EQ(SendMessageA(window_->Handle(), WM_COPYDATA, 0, 0), 0) << "no data at all";
  EXPECT_THAT(NewCalls(), IsEmpty());
  EXPECT_EQ(world_.form.Umindisp.Text(), "9300");
  EXPECT_EQ(world_.form.Umin.Text(), "9300");
}

}  // namespace
}  // namespace cellwarden::ui
