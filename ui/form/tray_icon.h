// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden::ui {

// What the tray icon has the view do: the window, the program's taskbar entry and the icon in
// the notification area.
class TrayActions {
 public:
  virtual ~TrayActions() = default;
  virtual void HideMainWindow() = 0;
  virtual void HideTaskbarEntry() = 0;
  virtual void AddIcon(const std::string& tooltip) = 0;
  virtual void ModifyIcon(const std::string& tooltip) = 0;
  virtual void RemoveIcon() = 0;
  // Brings the program back from minimised; its taskbar entry returns.
  virtual void RestoreApplication() = 0;
  virtual void NormalizeWindowIfMinimized() = 0;
  virtual void ShowMainWindow() = 0;
  // The program and its window to the foreground.
  virtual void BringToFront() = 0;
  // Whether an icon added now would be seen: a desktop may have no notification area, and one
  // may come later. Windows always has one.
  virtual bool TrayHostAvailable() const { return true; }
};

enum class TrayState { kStart, kShown, kInTray, kEnd };
enum class MouseButton { kLeft, kRight, kMiddle };

// The tray icon of the main window. The view reports what happens to the window and the icon;
// this decides what follows and in which order. What the system refuses does not change the
// state: an icon the shell did not take is added again when the shell announces a new
// notification area.
class CoolTrayIcon {
 public:
  static constexpr size_t kMaxTooltip = 127;

  explicit CoolTrayIcon(TrayActions& actions) : actions_(actions) {}
  CoolTrayIcon(const CoolTrayIcon&) = delete;
  CoolTrayIcon& operator=(const CoolTrayIcon&) = delete;

  void SetHint(const std::string& hint);
  void SetMinimizeToTray(bool minimize_to_tray) { minimize_to_tray_ = minimize_to_tray; }
  void SetShowformOnTrayIconClick(bool show) { show_form_on_click_ = show; }
  // True adds the icon at once, false removes it at once.
  void SetPersistenttrayIcon(bool persistent);

  void WindowShownFirstTime();
  // By the window's minimise box, its taskbar entry, or a start-up minimised. Without a tray
  // host the window stays minimised as any other, so the user can still bring it back.
  void ApplicationMinimized();
  // When the button is released.
  void IconClicked(MouseButton button);
  // The shell's notification area was made anew ("TaskbarCreated").
  void TaskbarCreated();
  // Shown again by another route than a click on the icon.
  void WindowShownAgain();
  // Another start of the program in the session: the window comes back from the tray, or from
  // being minimised without one, and to the front.
  void BringBack();
  void WindowDestroyed();

  TrayState State() const { return state_; }
  bool IconPresent() const { return icon_present_; }
  const std::string& Tooltip() const { return tooltip_; }

 private:
  void ShowFromTray();
  void AddIconIfAbsent();
  void RemoveIconIfPresent();

  TrayActions& actions_;
  TrayState state_ = TrayState::kStart;
  bool icon_present_ = false;
  std::string tooltip_;
  bool minimize_to_tray_ = false;
  bool show_form_on_click_ = false;
  bool persistent_ = true;
};

}  // namespace cellwarden::ui
