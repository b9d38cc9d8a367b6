// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "alarm/message_box.h"

namespace cellwarden::ui {

// The monitor's boxes: MessageBoxA with no owner, so the main window stays usable while one is
// open; a box without an owner is centred on the screen.
class Win32MessageBoxes final : public alarm::MessageBoxService {
 public:
  explicit Win32MessageBoxes(std::string title) : title_(std::move(title)) {}
  void Show(const std::string& text) override;
  void ShowWithoutWaiting(const std::string& text) override;

 private:
  const std::string title_;
};

}  // namespace cellwarden::ui
