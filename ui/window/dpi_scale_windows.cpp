// SPDX-License-Identifier: MIT
#include "ui/window/dpi_scale_windows.h"

#include <commctrl.h>

namespace cellwarden::ui {
namespace {

// Looked up at run time: the program still starts on systems whose libraries lack the function.
template <typename Function>
Function SystemFunction(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using LoadIconMetricFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, HICON*);

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  static const auto get_dpi_for_window =
      SystemFunction<GetDpiForWindowFunction>("user32.dll", "GetDpiForWindow");
  if (window != nullptr && get_dpi_for_window != nullptr) {
    if (const UINT dpi = get_dpi_for_window(window); dpi != 0) return dpi;
  }
  return ScreenDpi();
}

int ToDevicePixels(int layout_pixels, UINT dpi) {
  return MulDiv(layout_pixels, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}

RECT ToDevicePixels(const RECT& layout_rectangle, UINT dpi) {
  return {ToDevicePixels(layout_rectangle.left, dpi), ToDevicePixels(layout_rectangle.top, dpi),
          ToDevicePixels(layout_rectangle.right, dpi),
          ToDevicePixels(layout_rectangle.bottom, dpi)};
}

SIZE FrameSize(int client_width, int client_height, DWORD style, UINT dpi) {
  static const auto adjust_for_dpi =
      SystemFunction<AdjustWindowRectExForDpiFunction>("user32.dll", "AdjustWindowRectExForDpi");
  RECT frame{0, 0, client_width, client_height};
  // Before Windows 10 1607 the frame is the system DPI's, which is then the window's too.
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&frame, style, FALSE, 0, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, 0);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

HICON LoadSmallIcon(HINSTANCE instance, WORD id) {
  // Common Controls 6 only (the manifest's); it scales a larger image down smoothly.
  static const auto load_icon_metric =
      SystemFunction<LoadIconMetricFunction>("comctl32.dll", "LoadIconMetric");
  HICON icon = nullptr;
  if (load_icon_metric != nullptr &&
      SUCCEEDED(load_icon_metric(instance, MAKEINTRESOURCEW(id), LIM_SMALL, &icon)))
    return icon;
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                       0));
}

}  // namespace cellwarden::ui
