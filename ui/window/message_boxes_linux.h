// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "alarm/message_box.h"
#include "ui/form/form_dialogs.h"
#include "ui/window/ui_thread_linux.h"

namespace cellwarden::ui {

// The alarm's boxes: shown on the UI thread without blocking the window, from any thread.
class QtAlarmMessageBoxes final : public alarm::MessageBoxService {
 public:
  QtAlarmMessageBoxes(std::string title, QtUiThread& ui) : title_(std::move(title)), ui_(ui) {}
  void Show(const std::string& text) override;
  void ShowWithoutWaiting(const std::string& text) override;

 private:
  const std::string title_;
  QtUiThread& ui_;
};

// The window's own boxes, modal, on the UI thread.
class QtFormDialogs final : public FormDialogs {
 public:
  explicit QtFormDialogs(std::string title) : title_(std::move(title)) {}
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

  // Runs before each box opens, which may stay open for as long as the user leaves it.
  void SetBeforeEachBox(std::function<void()> before) { before_each_box_ = std::move(before); }

 private:
  void BeforeBox() const {
    if (before_each_box_) before_each_box_();
  }

  const std::string title_;
  std::function<void()> before_each_box_;
};

}  // namespace cellwarden::ui
