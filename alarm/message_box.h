// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden::alarm {

// A box with the text, one "OK" button and no icon, centred on the screen and titled with the
// application title. Callable from any thread; it does not block the main window, and Show
// returns once the user has closed it.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void Show(const std::string& text) = 0;
  // The same box, but returns at once: for news that must not hold up the caller.
  virtual void ShowWithoutWaiting(const std::string& text) = 0;
};

}  // namespace cellwarden::alarm
