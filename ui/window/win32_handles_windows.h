// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "monitor/base/unique_handle_windows.h"

namespace cellwarden::ui {

// A window's device context with a font selected into it, for measuring text.
class WindowTextContext {
 public:
  WindowTextContext(HWND window, HFONT font)
      : window_(window), dc_(GetDC(window)), previous_font_(SelectObject(dc_, font)) {}
  WindowTextContext(const WindowTextContext&) = delete;
  WindowTextContext& operator=(const WindowTextContext&) = delete;
  ~WindowTextContext() {
    SelectObject(dc_, previous_font_);
    ReleaseDC(window_, dc_);
  }

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_font_;
};

}  // namespace cellwarden::ui
