// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace cellwarden::ui {

// Stops the text caret blinking once the user has left the keyboard and mouse alone for a while,
// as GTK desktops do, and starts it again at the next key press, click or focus change. A caret
// that blinks all day wakes the processor twice a second on a machine running on its battery.
class CaretRest final : public QObject {
 public:
  // GTK's default blink timeout.
  static constexpr std::chrono::milliseconds kIdleBeforeRest{10'000};

  // Watches the whole application's input from now on.
  explicit CaretRest(std::chrono::milliseconds idle_before_rest = kIdleBeforeRest);
  ~CaretRest() override;

  bool Resting() const { return resting_; }

  // What the idle timer does when it runs out.
  void Rest();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Wake();

  const int blink_flash_time_;  // the desktop's own setting, put back on waking
  QTimer idle_;
  bool resting_ = false;
};

}  // namespace cellwarden::ui
