// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>
#include <vector>

#include "ui/text_fit.h"

namespace cellwarden::ui {

// The faces the window may use, best first: its own face, then ones of similar widths; after
// them the system's sans face.
inline const QStringList kFormFontFaces{"Liberation Sans", "Nimbus Sans", "Arial", "DejaVu Sans"};

// The window's font: the first of kFormFontFaces the system has, at the largest pixel size up to
// the layout's at which every one of `texts` fits, as the widgets show them. Needs the
// application object.
QFont FormFont(const std::vector<ShowableTexts>& texts);

}  // namespace cellwarden::ui
