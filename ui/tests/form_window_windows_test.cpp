// SPDX-License-Identifier: MIT
#include "ui/form_window_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/tests/form_fakes.h"

namespace cellwarden::ui {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;

std::string Text(HWND control) {
  char text[256] = {};
  GetWindowTextA(control, text, sizeof(text));
  return text;
}

bool Checked(HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

RECT ClientRect(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The window over a form with recording collaborators, not shown.
class Win32FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(world_.form, nullptr, nullptr, regional_);
    // Wine makes no window without an X display; the test list runs these on one.
    if (window_->Handle() == nullptr) GTEST_SKIP() << "needs a display";
  }

  HWND Control(std::string_view name) { return window_->ControlHandle(name); }

  testing::FormWorld world_;
  RegionalSettingsSnapshot regional_;
  std::optional<Win32FormWindow> window_;
};

TEST_F(Win32FormWindowTest, ShowsWhatTheModelsSay) {
  world_.form.current.SetText("12345");
  EXPECT_EQ(Text(Control("current")), "12345");
  const RECT voltage = ClientRect(Control("current"));
  EXPECT_EQ(voltage.right, 269) << "the right edge stays";
  EXPECT_LT(voltage.left, 260) << "the text grows to the left";

  world_.form.CheckBox2.SetChecked(true);
  EXPECT_TRUE(Checked(Control("CheckBox2")));
  EXPECT_FALSE(IsWindowEnabled(Control("CheckBox1")));
  EXPECT_FALSE(Checked(Control("CheckBox4")));
  EXPECT_FALSE(IsWindowEnabled(Control("CheckBox4")));
}

TEST_F(Win32FormWindowTest, TellsTheFormWhatTheUserDoes) {
  SetWindowTextA(Control("Umin"), "abc");
  EXPECT_EQ(world_.form.Umin.Text(), "abc");

  SendMessageA(Control("CheckBox1"), BM_CLICK, 0, 0);
  EXPECT_TRUE(world_.form.CheckBox1.Checked());
  EXPECT_FALSE(IsWindowEnabled(Control("CheckBox2")));

  SendMessageA(Control("Button2"), BM_CLICK, 0, 0);
  EXPECT_THAT(world_.calls->Calls(), Contains("Message this is no correct voltage!"));
}

TEST_F(Win32FormWindowTest, MinimisingGoesToTheTrayAndTheEndRemovesTheIcon) {
  world_.form.FormCreate({});
  ShowWindow(window_->Handle(), SW_SHOWNORMAL);
  ShowWindow(window_->Handle(), SW_MINIMIZE);
  EXPECT_THAT(world_.calls->Calls(), IsSupersetOf({"HideMainWindow", "AddIcon Cellwarden"}));

  DestroyWindow(window_->Handle());
  EXPECT_THAT(world_.calls->Calls(), Contains("RemoveIcon"));
  MSG quit;
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the end of the run it announces
}

}  // namespace
}  // namespace cellwarden::ui
