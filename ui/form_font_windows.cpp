// SPDX-License-Identifier: MIT
#include "ui/form_font_windows.h"

#include <cstring>

namespace cellwarden::ui {
namespace {

// How far a face too wide for the window may be scaled down before it is taken as it is.
constexpr int kLowestHeightPercent = 75;

UniqueFont CreateFace(const char* face, int pixel_height) {
  LOGFONTA description{};
  // A negative height asks for the character height, without the internal leading.
  description.lfHeight = -pixel_height;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectA(&description));
}

// The font mapper never refuses a face: it quietly substitutes another, often the bold system
// font. Only the face it reports tells whether the system has the one asked for.
const char* FirstAvailableFace(int pixel_height) {
  for (const char* face : kFormFontFaces) {
    const UniqueFont font = CreateFace(face, pixel_height);
    if (font && lstrcmpiA(FontFace(font.Get()).c_str(), face) == 0) return face;
  }
  return kFormFontFaces[0];
}

bool Fits(HFONT font, const std::vector<TextWidth>& fitting) {
  for (const TextWidth& text : fitting) {
    if (TextExtent(nullptr, font, text.text).cx > text.width) return false;
  }
  return true;
}

}  // namespace

std::string FontFace(HFONT font) {
  WindowTextContext context(nullptr, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(context.Get(), LF_FACESIZE, face);
  return face;
}

UniqueFont CreateFormFont(int pixel_height, const std::vector<TextWidth>& fitting) {
  const char* face = FirstAvailableFace(pixel_height);
  const int lowest = pixel_height * kLowestHeightPercent / 100;
  for (int height = pixel_height; height > lowest; --height) {
    UniqueFont font = CreateFace(face, height);
    if (Fits(font.Get(), fitting)) return font;
  }
  return CreateFace(face, lowest);
}

SIZE TextExtent(HWND window, HFONT font, const std::string& text) {
  WindowTextContext context(window, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(context.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace cellwarden::ui
