// SPDX-License-Identifier: MIT
#include "ui/window/form_window_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "alarm/deadline_runner.h"
#include "ui/form/form_layout.h"
#include "ui/tests/form_fakes.h"
#include "ui/tests/run_texts.h"
#include "ui/window/dpi_scale_windows.h"
#include "ui/window/form_font_windows.h"

namespace cellwarden::ui {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using testing::Locale;
using testing::Locales;
using testing::RunTexts;
using testing::TextSet;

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
  for (const UINT dpi : {120u, 144u, 168u, 192u, kLayoutDpi}) {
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
    // Text is not as wide as its height scaled (the glyphs are fitted to whole pixels), so the
    // fonts are chosen again at each DPI.
    for (const ControlPlacement& label : kFormLayout) {
      if (label.kind != ControlKind::kLabel) continue;
      const RECT text = ClientRect(Control(label.name));
      for (const ControlPlacement& other : kFormLayout) {
        const RECT other_place = ClientRect(Control(other.name));
        RECT overlap;
        EXPECT_FALSE(&other != &label && IntersectRect(&overlap, &text, &other_place))
            << label.name << " reaches into " << other.name;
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

// The program's last step runs when the session does end, and the window answers only once it
// is done, since the system may end the process then: here a loud beep still putting the volume
// back on the sound runner, as the program hands the window its finish. Neither the question
// before it nor a logoff that another program refused runs it: the guard goes on, its later alarm
// sounds with it.
TEST_F(Win32FormWindowTest, TheEndOfTheSessionWaitsForTheBeepUnderWayBeforeItIsAnswered) {
  const std::shared_ptr<alarm::DeadlineRunner> sound_runner = alarm::DeadlineRunner::Create();
  int finishes = 0;
  window_->AtSessionEnd([&] {
    ++finishes;
    sound_runner->FinishWithin(std::chrono::seconds(3));
  });
  const LPARAM logoff = static_cast<LPARAM>(static_cast<LONG>(ENDSESSION_LOGOFF));
  EXPECT_EQ(SendMessageA(window_->Handle(), WM_QUERYENDSESSION, 0, logoff), TRUE);
  SendMessageA(window_->Handle(), WM_ENDSESSION, FALSE, logoff);
  EXPECT_EQ(finishes, 0);

  auto put_back = std::make_shared<std::atomic<bool>>(false);
  // Left to run on its own, as an alarm that overran its caller's patience.
  sound_runner->RunWithin(std::chrono::milliseconds(0), [put_back] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    put_back->store(true);
  });
  SendMessageA(window_->Handle(), WM_ENDSESSION, TRUE, logoff);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(put_back->load()) << "the window let the session end during the beep";
}

// The character height of a control's font.
int PixelHeight(HFONT font) {
  LOGFONTA description{};
  GetObjectA(font, sizeof(description), &description);
  return -description.lfHeight;
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

int Extent(HWND control, HFONT font, const std::string& text) {
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size.cx;
}

// A window over a form under a locale's settings, the texts of a run set into it.
struct WindowUnder {
  explicit WindowUnder(const RegionalSettings& settings) : regional(settings) {
    window.emplace(world.form, nullptr, nullptr, regional);
  }

  void Show(const TextSet& texts) {
    for (const auto& [name, text] : texts) world.form.FindControl(name)->SetText(text);
  }

  testing::FormWorld world;
  RegionalSettingsSnapshot regional;
  std::optional<Win32FormWindow> window;
};

// What the system draws of a text that does not fit, each control in its font or `enlarged` in
// `larger`: a push button's text beyond its edge and focus rectangle (3 px a side), a box's
// beyond its box of 13 px and the half digit after it (and the focus rectangle's 2 px), a
// label's text cut, out of the window or over another control.
std::vector<std::string> OverrunsDrawn(Win32FormWindow& window, std::string_view enlarged = {},
                                       HFONT larger = nullptr) {
  struct Drawn {
    const ControlPlacement* place;
    HWND control;
    HFONT font;
    std::string text;
    RECT span;
  };
  std::vector<Drawn> drawn;
  for (const ControlPlacement& place : kFormLayout) {
    HWND control = window.ControlHandle(place.name);
    HFONT font = place.name == enlarged ? larger : FontOf(control);
    const std::string text = Text(control);
    RECT span{place.left, place.top, place.left + place.width, place.top + place.height};
    if (place.kind == ControlKind::kLabel) {
      const int extent = Extent(control, font, text);
      if (place.right_aligned) {
        span.left = span.right - extent;
      } else {
        span.right = span.left + extent;
      }
    }
    drawn.push_back({&place, control, font, text, span});
  }
  std::vector<std::string> overruns;
  for (const Drawn& one : drawn) {
    const ControlPlacement& place = *one.place;
    const std::string what = std::string(place.name) + " \"" + one.text + "\"";
    const int extent = Extent(one.control, one.font, one.text);
    if (place.kind == ControlKind::kButton && extent + 6 > place.width) {
      overruns.push_back(what + " needs more than its width");
    }
    if (place.kind == ControlKind::kCheckBox &&
        13 + Extent(one.control, one.font, "0") / 2 + extent + 2 > place.width) {
      overruns.push_back(what + " needs more than its width");
    }
    if (place.kind != ControlKind::kLabel) continue;
    if (enlarged.empty() && ClientRect(one.control).right - ClientRect(one.control).left < extent) {
      overruns.push_back(what + " is cut");
    }
    if (one.span.left < 0 || one.span.right > 318) overruns.push_back(what + " leaves the window");
    for (const Drawn& other : drawn) {
      RECT overlap;
      if (&other != &one && IntersectRect(&overlap, &one.span, &other.span)) {
        overruns.push_back(what + " reaches into " + std::string(other.place->name));
      }
    }
  }
  return overruns;
}

TEST(Win32FormWindowFonts, EveryTextARunCanBringFitsItsControlsFont) {
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    WindowUnder shown(locale.regional);
    if (shown.window->Handle() == nullptr) GTEST_SKIP() << "needs a display";
    for (const TextSet& texts : RunTexts(locale.widest_duration)) {
      shown.Show(texts);
      EXPECT_THAT(OverrunsDrawn(*shown.window), ::testing::IsEmpty()) << texts[0].second;
    }
  }
}

// A control below the layout's 16 px has a text that would not fit one pixel higher.
TEST(Win32FormWindowFonts, EachControlIsAtTheLayoutsSizeOrTheLargestAtWhichItsTextsFit) {
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    WindowUnder shown(locale.regional);
    if (shown.window->Handle() == nullptr) GTEST_SKIP() << "needs a display";
    const std::vector<TextSet> sets = RunTexts(locale.widest_duration);
    for (const ControlPlacement& place : kFormLayout) {
      SCOPED_TRACE(std::string(place.name));
      HFONT font = FontOf(shown.window->ControlHandle(place.name));
      EXPECT_THAT(FontFace(font), ::testing::AnyOfArray(kFormFontFaces));
      const int height = PixelHeight(font);
      EXPECT_LE(height, 16);
      EXPECT_GE(height, 6);
      if (height >= 16) continue;
      const UniqueFont larger = CreateFormFont(FontFace(font).c_str(), height + 1);
      bool overran = false;
      for (const TextSet& texts : sets) {
        shown.Show(texts);
        overran = overran || !OverrunsDrawn(*shown.window, place.name, larger.Get()).empty();
      }
      EXPECT_TRUE(overran) << "at " << height + 1 << " px";
    }
  }
}

}  // namespace
}  // namespace cellwarden::ui
