// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace cellwarden::ui {

// The window's layout and font are given in the pixels of a 96 DPI screen, Windows' 100 %.
inline constexpr UINT kLayoutDpi = USER_DEFAULT_SCREEN_DPI;

// The DPI the system gives `window`: its monitor's under per-monitor awareness (Windows 10 1607
// and later), the screen's on older systems and for no window.
UINT WindowDpi(HWND window);

// A length of the layout in the pixels of a screen of `dpi`, rounded to the nearest.
int ToDevicePixels(int layout_pixels, UINT dpi);

// The rectangle in the pixels of `dpi` of a layout rectangle. Its edges are scaled, not its
// size, so that controls side by side in the layout stay so.
RECT ToDevicePixels(const RECT& layout_rectangle, UINT dpi);

// The outer size of a window of `style` whose client area is `client_width` x `client_height`
// device pixels, with the frame the system draws at `dpi`.
SIZE FrameSize(int client_width, int client_height, DWORD style, UINT dpi);

// The program's icon resource `id` at the size the system gives small icons (title bar, tray),
// scaled down from a larger image where the icon has none of that size.
HICON LoadSmallIcon(HINSTANCE instance, WORD id);

}  // namespace cellwarden::ui
