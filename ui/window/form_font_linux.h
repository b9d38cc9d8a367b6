// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>
#include <map>
#include <string_view>
#include <vector>

#include "ui/form/text_fit.h"

namespace cellwarden::ui {

// The faces the window may use, best first: its own face, then ones of similar widths; after
// them the system's sans face.
inline const QStringList kFormFontFaces{"Liberation Sans", "Nimbus Sans", "Arial", "DejaVu Sans"};

// The first of kFormFontFaces the system has, at `pixel_size` characters.
QFont FormFace(int pixel_size);

// Each control's font, by the control's name: the form's face at the size ChooseFontSizes
// gives the control for `texts`, measured as the widgets show them. Needs the application
// object.
std::map<std::string_view, QFont> FormFonts(const std::vector<ShowableTexts>& texts);

}  // namespace cellwarden::ui
