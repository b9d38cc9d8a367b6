#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32_handles_windows.h"

namespace cellwarden::ui {

// The faces the window may use, best first: its own face, then ones of similar widths for
// systems without it.
inline constexpr const char* kFormFontFaces[] = {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                                 "Liberation Sans"};

// A text and the width in pixels that the window gives it.
struct TextWidth {
  std::string text;
  int width;
};

// The window's font: the first of kFormFontFaces that the system really has, at `pixel_height`
// characters, or lower where that face is too wide for `fitting`, so no caption runs into its
// neighbour.
UniqueFont CreateFormFont(int pixel_height, const std::vector<TextWidth>& fitting);

// The face the system gives for `font`.
std::string FontFace(HFONT font);

// The width and height of `text` drawn in `font`, in pixels.
SIZE TextExtent(HWND window, HFONT font, const std::string& text);

}  // namespace cellwarden::ui
