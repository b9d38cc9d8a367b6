// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace cellwarden::ui {

// The object a window procedure serves: handed over at creation (CreateWindowEx's last
// argument), kept in the window's user data. Null for the few messages that come before
// WM_NCCREATE and after the owner has let go.
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace cellwarden::ui
