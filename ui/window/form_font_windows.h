// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "monitor/base/unique_handle_windows.h"
#include "ui/form/font_sizes.h"
#include "ui/form/form_layout.h"
#include "ui/form/text_fit.h"

namespace cellwarden::ui {

// The faces the window may use, best first: its own face, then ones of similar widths for
// systems without it.
inline constexpr const char* kFormFontFaces[] = {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                                 "Liberation Sans"};

// The first of kFormFontFaces that the system really has.
const char* FormFace();

// `face` at `pixel_height` characters.
UniqueFont CreateFormFont(const char* face, int pixel_height);

// The width in the layout's 96-DPI pixels that `control` of `kind` needs to show `text` whole in
// `font`, a font for a screen of `dpi`: a label's for the text alone, a button's with its frame,
// a box's with its box and the gap before the text.
int ControlWidthNeeded(HWND control, ControlKind kind, HFONT font, const std::string& text,
                       UINT dpi);

// Each control's character height in `face`, as ChooseFontSizes gives it for `texts`, measured
// in the fonts the controls get on a screen of `dpi` and on the device context of the control
// that `control_of` gives for a placement. Text does not grow in proportion to its height (the
// glyphs are fitted to whole pixels), so a text that fits at 96 DPI may not at another.
FontSizes ChooseControlFontSizes(const char* face, const std::vector<ShowableTexts>& texts,
                                 const std::function<HWND(const ControlPlacement&)>& control_of,
                                 UINT dpi);

// The face the system gives for `font`.
std::string FontFace(HFONT font);

// The width and height of `text` drawn in `font`, in pixels.
SIZE TextExtent(HWND window, HFONT font, const std::string& text);

}  // namespace cellwarden::ui
