// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden::ui {

// The boxes the window itself shows, on the UI thread. Both are modal to the window, have one "OK"
// button, are titled with the application title and return when closed.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;
  // A plain message without icon.
  virtual void ShowMessage(const std::string& text) = 0;
  // The report of a failure that escaped a handler; `text` is ready to show (ErrorReportText).
  virtual void ShowError(const std::string& text) = 0;
};

// What the error report shows for a failure: its text, with a full stop unless it ends in one.
std::string ErrorReportText(const std::string& failure);

}  // namespace cellwarden::ui
