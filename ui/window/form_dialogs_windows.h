// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

#include "ui/form/form_dialogs.h"

namespace cellwarden::ui {

// The window's own boxes: modal to the main window, titled with the application title.
class Win32FormDialogs final : public FormDialogs {
 public:
  explicit Win32FormDialogs(std::string title) : title_(std::move(title)) {}

  // The window that the boxes hold up; until it exists they have no owner.
  void SetOwner(HWND owner) { owner_ = owner; }

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

 private:
  const std::string title_;
  HWND owner_ = nullptr;
};

}  // namespace cellwarden::ui
