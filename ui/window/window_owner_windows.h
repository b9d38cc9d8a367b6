// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace cellwarden::ui {

// The window procedure of a window whose messages an object answers: the window class takes
// OwnedWindowProcedure<Owner>, CreateWindowEx's last argument is the owner, and from
// WM_NCCREATE on every message goes to the owner's Handle(window, message, wparam, lparam),
// which befriends this procedure. The few messages before WM_NCCREATE, and those after
// ReleaseWindowOwner, get the default handling.
template <typename Owner>
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return owner->Handle(window, message, wparam, lparam);
}

// For an owner that goes before its window: the window's last messages reach nobody.
inline void ReleaseWindowOwner(HWND window) { SetWindowLongPtrA(window, GWLP_USERDATA, 0); }

}  // namespace cellwarden::ui
