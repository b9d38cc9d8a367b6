// SPDX-License-Identifier: MIT
#include "ui/form/form_dialogs.h"

namespace cellwarden::ui {

// Adds a full stop where none ends the text; an empty text gives ".".
std::string ErrorReportText(const std::string& failure) {
  if (!failure.empty() && failure.back() == '.') return failure;
  return failure + ".";
}

}  // namespace cellwarden::ui
