#include "ui/form_window_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/dpi_scale_windows.h"
#include "ui/form_layout.h"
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

LONG FontHeight(HWND control) {
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

// The window as the system would have it on a monitor of another DPI: a WM_DPICHANGED with the
// window's rectangle there.
void MoveToDpi(HWND window, UINT dpi, const RECT& suggested) {
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(Win32FormWindowTest, ScalesItsLayoutAndFontWithTheDpi) {
  world_.form.current.SetText("12345");
  const UINT start_dpi = WindowDpi(window_->Handle());
  ASSERT_EQ(start_dpi, kLayoutDpi) << "the test's Wine prefix is set to 96 DPI";
  const LONG start_font = FontHeight(Control("Umin"));
  for (const UINT dpi : {144u, 192u, kLayoutDpi}) {
    SCOPED_TRACE(dpi);
    const RECT suggested{10, 20, 10 + ToDevicePixels(400, dpi), 20 + ToDevicePixels(150, dpi)};
    MoveToDpi(window_->Handle(), dpi, suggested);
    RECT frame;
    GetWindowRect(window_->Handle(), &frame);
    EXPECT_TRUE(EqualRect(&frame, &suggested)) << "the window takes the suggested rectangle";
    // The font may be a pixel lower than scaled where the face's hinting widens a caption.
    EXPECT_NEAR(FontHeight(Control("Umin")), ToDevicePixels(start_font, dpi), 1);
    for (const ControlPlacement& placement : kFormLayout) {
      SCOPED_TRACE(placement.name);
      const RECT shown = ClientRect(Control(placement.name));
      const RECT scaled =
          ToDevicePixels(RECT{placement.left, placement.top, placement.left + placement.width,
                              placement.top + placement.height},
                         dpi);
      EXPECT_EQ(shown.top, scaled.top);
      EXPECT_EQ(shown.bottom, scaled.bottom);
      // A label's width is its text's; a right-aligned one keeps its right edge.
      if (placement.kind != ControlKind::kLabel || !placement.right_aligned) {
        EXPECT_EQ(shown.left, scaled.left);
      }
      if (placement.kind != ControlKind::kLabel || placement.right_aligned) {
        EXPECT_EQ(shown.right, scaled.right);
      }
    }
    EXPECT_EQ(Text(Control("current")), "12345");
  }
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
