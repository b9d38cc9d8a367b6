// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/form_layout.h"
#include "ui/form/text_fit.h"

namespace cellwarden::ui {

// Below this a text would still fit but no longer read.
inline constexpr int kSmallestFontPixelSize = 6;

// How a view measures in its face: the width in pixels that a control needs to show a text whole
// at a character height of `pixel_size`, as WidthNeeded says.
using WidthAtSize = std::function<int(const ControlPlacement&, const std::string&, int pixel_size)>;

// Each control's character height, in the window's own (96-DPI) pixels.
struct FontSizes {
  std::array<int, kFormLayout.size()> pixel_sizes;  // in the order of kFormLayout
  // What does not fit even at kSmallestFontPixelSize; empty when everything fits.
  std::vector<std::string> overruns;

  int Of(const ControlPlacement& place) const { return pixel_sizes[Index(place)]; }
  int Of(std::string_view name) const;

  static size_t Index(const ControlPlacement& place) {
    return static_cast<size_t>(&place - kFormLayout.data());
  }
};

// Every control at the layout's kFontPixelHeight where all of its texts fit there; a control
// with a text that does not fit steps down alone, to the largest size at which it does (two
// labels that reach into each other step down together), but not below kSmallestFontPixelSize.
FontSizes ChooseFontSizes(const std::vector<ShowableTexts>& texts,
                          const WidthAtSize& width_at_size);

}  // namespace cellwarden::ui
