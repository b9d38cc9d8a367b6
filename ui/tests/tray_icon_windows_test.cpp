// SPDX-License-Identifier: MIT
#include "ui/window/tray_icon_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace cellwarden::ui {
namespace {

TEST(TrayIconRecord, IsTheShortFormWithMessageIconAndTip) {
  const HWND window = reinterpret_cast<HWND>(0x1234);
  const HICON icon = reinterpret_cast<HICON>(0x5678);
  const NOTIFYICONDATAA record = TrayIconRecord(window, icon, "Cellwarden");

  if (sizeof(void*) == 4) {
    EXPECT_EQ(record.cbSize, 488u);
  }
  EXPECT_LT(record.cbSize, sizeof(NOTIFYICONDATAA));
  EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(record.uCallbackMessage, 2048u);
  EXPECT_EQ(record.hWnd, window);
  EXPECT_EQ(record.hIcon, icon);
  EXPECT_STREQ(record.szTip, "Cellwarden");
}

TEST(TrayIconRecord, CutsTheTooltipToWhatTheRecordHolds) {
  const struct {
    std::string tooltip;
    std::string shown;
  } cases[] = {
      {"", ""},
      {std::string(127, 'a'), std::string(127, 'a')},
      {std::string(128, 'b'), std::string(127, 'b')},
      {std::string(300, 'c'), std::string(127, 'c')},
  };
  for (const auto& c : cases) {
    const NOTIFYICONDATAA record = TrayIconRecord(nullptr, nullptr, c.tooltip);
    EXPECT_EQ(std::string(record.szTip), c.shown) << c.tooltip.size() << " characters";
  }
}

// The tray actions with a hidden stand-in for the main window, its state machine set as the form
// sets it, and the program in the tray. No shell runs here, so adding the icon fails; the state
// changes all the same.
class Win32TrayActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_window_.Reset(CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    // Wine makes no window without an X display; the test list runs these on one.
    if (!main_window_ || actions_.Window() == nullptr) GTEST_SKIP() << "needs a display";
    actions_.SetMainWindow(main_window_.Get());
    actions_.SetTrayIcon(&tray_icon_);
    tray_icon_.SetHint("Cellwarden");
    tray_icon_.SetMinimizeToTray(true);
    tray_icon_.SetShowformOnTrayIconClick(true);
    tray_icon_.SetPersistenttrayIcon(false);
    ShowWindow(main_window_.Get(), SW_SHOWNORMAL);
    tray_icon_.WindowShownFirstTime();
    tray_icon_.ApplicationMinimized();
  }

  void ShellReports(UINT mouse_message) {
    SendMessageA(actions_.Window(), kTrayCallbackMessage, 1, static_cast<LPARAM>(mouse_message));
  }

  UniqueWindow main_window_;
  Win32TrayActions actions_{nullptr};
  CoolTrayIcon tray_icon_{actions_};
};

TEST_F(Win32TrayActionsTest, MinimisingHidesTheWindow) {
  EXPECT_EQ(tray_icon_.State(), TrayState::kInTray);
  EXPECT_FALSE(IsWindowVisible(main_window_.Get()));
}

TEST_F(Win32TrayActionsTest, ReleasingTheLeftButtonOnTheIconShowsTheWindow) {
  ShellReports(WM_LBUTTONDOWN);
  EXPECT_EQ(tray_icon_.State(), TrayState::kInTray);
  ShellReports(WM_LBUTTONUP);
  EXPECT_EQ(tray_icon_.State(), TrayState::kShown);
  EXPECT_TRUE(IsWindowVisible(main_window_.Get()));
  EXPECT_FALSE(tray_icon_.IconPresent());
}

TEST_F(Win32TrayActionsTest, OtherMouseActionsLeaveTheProgramInTheTray) {
  for (UINT message :
       {UINT{WM_RBUTTONUP}, UINT{WM_MBUTTONUP}, UINT{WM_MOUSEMOVE}, UINT{WM_RBUTTONDOWN}}) {
    ShellReports(message);
    EXPECT_EQ(tray_icon_.State(), TrayState::kInTray) << "mouse message " << message;
  }
  EXPECT_FALSE(IsWindowVisible(main_window_.Get()));
}

TEST_F(Win32TrayActionsTest, HearsTheShellsBroadcastsAndConsentsToTheEndOfSession) {
  // Broadcasts such as "TaskbarCreated" reach top-level windows only, not message-only ones.
  EXPECT_EQ(GetAncestor(actions_.Window(), GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(SendMessageA(actions_.Window(), WM_QUERYENDSESSION, 0, 0), TRUE);
}

// Counts what the state machine asks for, so the shell's announcement can be seen to arrive.
class CountedIcons final : public TrayActions {
 public:
  void HideMainWindow() override {}
  void HideTaskbarEntry() override {}
  void AddIcon(const std::string&) override { ++added; }
  void ModifyIcon(const std::string&) override {}
  void RemoveIcon() override {}
  void RestoreApplication() override {}
  void NormalizeWindowIfMinimized() override {}
  void ShowMainWindow() override {}
  void BringToFront() override {}

  int added = 0;
};

TEST(TrayHostAnnouncement, ANewNotificationAreaGetsTheIconAgainWhileInTheTray) {
  Win32TrayActions actions(nullptr);
  if (actions.Window() == nullptr) GTEST_SKIP() << "needs a display";
  CountedIcons icons;
  CoolTrayIcon tray_icon(icons);
  actions.SetTrayIcon(&tray_icon);
  tray_icon.SetMinimizeToTray(true);
  tray_icon.SetPersistenttrayIcon(false);
  const UINT taskbar_created = RegisterWindowMessageA("TaskbarCreated");

  SendMessageA(actions.Window(), taskbar_created, 0, 0);
  EXPECT_EQ(icons.added, 0) << "while shown";
  tray_icon.ApplicationMinimized();
  SendMessageA(actions.Window(), taskbar_created, 0, 0);
  EXPECT_EQ(icons.added, 2);
}

}  // namespace
}  // namespace cellwarden::ui
