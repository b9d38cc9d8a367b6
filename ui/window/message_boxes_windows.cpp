// SPDX-License-Identifier: MIT
#include "ui/window/message_boxes_windows.h"

#include <windows.h>

#include <thread>

namespace cellwarden::ui {

void Win32MessageBoxes::Show(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), title_.c_str(), MB_OK);
}

void Win32MessageBoxes::ShowWithoutWaiting(const std::string& text) {
  // A box runs its own message loop on the thread that opens it; this one gets a thread of its
  // own so the caller goes on.
  std::thread([text, title = title_] {
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK);
  }).detach();
}

}  // namespace cellwarden::ui
