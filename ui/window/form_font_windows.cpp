// SPDX-License-Identifier: MIT
#include "ui/window/form_font_windows.h"

#include <array>
#include <cstring>

#include "ui/window/dpi_scale_windows.h"

namespace cellwarden::ui {
namespace {

// What the system's buttons draw around their text, in pixels at 96 DPI: a push button's edge
// of 2 and its focus rectangle of 1 inside it on each side; a check box's or radio button's box
// of 13, then half a digit's width before the text, which is moved by 1 for the focus
// rectangle, and the focus rectangle's 1 after it.
constexpr int kPushButtonFrame = 2 * (2 + 1);
constexpr int kCheckBoxWidth = 13;
constexpr int kCheckBoxFocusMargins = 2;

// The font mapper never refuses a face: it quietly substitutes another, often the bold system
// font. Only the face it reports tells whether the system has the one asked for.
bool SystemHas(const char* face) {
  const UniqueFont font = CreateFormFont(face, kFontPixelHeight);
  return font && lstrcmpiA(FontFace(font.Get()).c_str(), face) == 0;
}

// A text's width in `font` in the layout's pixels, rounded up so that what fits there fits on
// the screen.
int LayoutTextWidth(HWND control, HFONT font, const std::string& text, UINT dpi) {
  const auto device_width = static_cast<UINT>(TextExtent(control, font, text).cx);
  return static_cast<int>((device_width * kLayoutDpi + dpi - 1) / dpi);
}

}  // namespace

const char* FormFace() {
  for (const char* face : kFormFontFaces) {
    if (SystemHas(face)) return face;
  }
  return kFormFontFaces[0];
}

UniqueFont CreateFormFont(const char* face, int pixel_height) {
  LOGFONTA description{};
  // A negative height asks for the character height, without the internal leading.
  description.lfHeight = -pixel_height;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectA(&description));
}

int ControlWidthNeeded(HWND control, ControlKind kind, HFONT font, const std::string& text,
                       UINT dpi) {
  const int width = LayoutTextWidth(control, font, text, dpi);
  switch (kind) {
    case ControlKind::kLabel:
      return width;
    case ControlKind::kEdit:
      return 0;  // what the user types scrolls within the box
    case ControlKind::kButton:
      return width + kPushButtonFrame;
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton:
      break;
  }
  return kCheckBoxWidth + LayoutTextWidth(control, font, "0", dpi) / 2 + width +
         kCheckBoxFocusMargins;
}

FontSizes ChooseControlFontSizes(const char* face, const std::vector<ShowableTexts>& texts,
                                 const std::function<HWND(const ControlPlacement&)>& control_of,
                                 UINT dpi) {
  std::array<UniqueFont, kFontPixelHeight + 1> fonts;  // by character height
  const WidthAtSize width_at_size = [&](const ControlPlacement& place, const std::string& text,
                                        int pixel_size) {
    UniqueFont& font = fonts[static_cast<size_t>(pixel_size)];
    if (!font) font = CreateFormFont(face, ToDevicePixels(pixel_size, dpi));
    return ControlWidthNeeded(control_of(place), place.kind, font.Get(), text, dpi);
  };
  return ChooseFontSizes(texts, width_at_size);
}

std::string FontFace(HFONT font) {
  WindowTextContext context(nullptr, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(context.Get(), LF_FACESIZE, face);
  return face;
}

SIZE TextExtent(HWND window, HFONT font, const std::string& text) {
  WindowTextContext context(window, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(context.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace cellwarden::ui
