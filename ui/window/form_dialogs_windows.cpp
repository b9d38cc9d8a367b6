// SPDX-License-Identifier: MIT
#include "ui/window/form_dialogs_windows.h"

#include "ui/window/later_start_windows.h"

namespace cellwarden::ui {

// The waiting later start is answered first, since MessageBoxA returns only once the user has
// closed the box.
void Win32FormDialogs::ShowMessage(const std::string& text) {
  AnswerWaitingLaterStartBeforeBox();
  MessageBoxA(owner_, text.c_str(), title_.c_str(), MB_OK);
}

void Win32FormDialogs::ShowError(const std::string& text) {
  AnswerWaitingLaterStartBeforeBox();
  MessageBoxA(owner_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace cellwarden::ui
