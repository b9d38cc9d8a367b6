// SPDX-License-Identifier: MIT
#include "ui/form/font_sizes.h"

namespace cellwarden::ui {

int FontSizes::Of(std::string_view name) const {
  for (const ControlPlacement& place : kFormLayout) {
    if (place.name == name) return Of(place);
  }
  return kFontPixelHeight;
}

FontSizes ChooseFontSizes(const std::vector<ShowableTexts>& texts,
                          const WidthAtSize& width_at_size) {
  FontSizes sizes;
  sizes.pixel_sizes.fill(kFontPixelHeight);
  const WidthNeeded at_chosen_sizes = [&](const ControlPlacement& place, const std::string& text) {
    return width_at_size(place, text, sizes.Of(place));
  };
  // One pixel at a time, only for the controls that still overrun: a control that fits is never
  // made smaller for another's sake.
  while (true) {
    std::vector<Overrun> overruns = Overruns(texts, at_chosen_sizes);
    std::array<bool, kFormLayout.size()> overrunning{};
    for (const Overrun& overrun : overruns) overrunning[FontSizes::Index(*overrun.place)] = true;
    bool stepped = false;
    for (size_t i = 0; i < kFormLayout.size(); ++i) {
      if (overrunning[i] && sizes.pixel_sizes[i] > kSmallestFontPixelSize) {
        --sizes.pixel_sizes[i];
        stepped = true;
      }
    }
    if (!stepped) {
      for (Overrun& overrun : overruns) sizes.overruns.push_back(std::move(overrun.line));
      return sizes;
    }
  }
}

}  // namespace cellwarden::ui
