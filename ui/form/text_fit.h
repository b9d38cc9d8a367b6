// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/base/regional_settings.h"
#include "ui/form/form_layout.h"
#include "ui/form/main_form.h"

namespace cellwarden::ui {

// The texts a control can show, its widest ones among them.
struct ShowableTexts {
  const ControlPlacement* place;
  std::vector<std::string> texts;
};

// Every control's texts over a run: its present one, and for the controls a monitor writes to,
// the widest readings, estimates and captions it can give under `regional`.
std::vector<ShowableTexts> TextsTheWindowCanShow(TForm1& form, const RegionalSettings& regional);

// How a view measures in a font: the width in pixels that a control needs to show a text whole,
// a label's for the text alone, a button's or box's with its frame, margins and indicator.
using WidthNeeded = std::function<int(const ControlPlacement&, const std::string&)>;

// A text that would not fit, told of the control whose text it is.
struct Overrun {
  const ControlPlacement* place;
  std::string line;  // e.g. Button2 "start monitoring" needs more than its width by 36 px
};

// Each text that would not fit: a button or box that would need more than its width, or a label
// that would reach into the control beside it (the one on its right; for a right-aligned label,
// also the one on its left) or out of the window. Empty when everything fits.
std::vector<Overrun> Overruns(const std::vector<ShowableTexts>& texts,
                              const WidthNeeded& width_needed);

// The same, one line each.
std::vector<std::string> TextsThatDoNotFit(const std::vector<ShowableTexts>& texts,
                                           const WidthNeeded& width_needed);

}  // namespace cellwarden::ui
