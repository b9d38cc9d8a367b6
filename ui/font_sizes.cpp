// SPDX-License-Identifier: MIT
#include "ui/font_sizes.h"

#include <set>
#include <tuple>

namespace cellwarden::ui {
namespace {

// A view's measuring may be slow (a device context, a widget's size hint) and the steps ask for
// the same widths again and again.
class RememberedWidths {
 public:
  explicit RememberedWidths(const WidthAtSize& width_at_size) : width_at_size_(width_at_size) {}

  int At(const ControlPlacement& place, const std::string& text, int pixel_size) {
    const auto key = std::make_tuple(&place, text, pixel_size);
    if (const auto known = widths_.find(key); known != widths_.end()) return known->second;
    const int width = width_at_size_(place, text, pixel_size);
    widths_.emplace(key, width);
    return width;
  }

 private:
  const WidthAtSize& width_at_size_;
  std::map<std::tuple<const ControlPlacement*, std::string, int>, int> widths_;
};

}  // namespace

FontSizes ChooseFontSizes(const std::vector<ShowableTexts>& texts,
                          const WidthAtSize& width_at_size) {
  FontSizes sizes;
  for (const ControlPlacement& place : kFormLayout)
    sizes.pixel_sizes[place.name] = kFontPixelHeight;
  RememberedWidths widths(width_at_size);
  const WidthNeeded at_chosen_sizes = [&](const ControlPlacement& place, const std::string& text) {
    return widths.At(place, text, sizes.Of(place.name));
  };
  // One pixel at a time, only for the controls that still overrun: a control that fits is never
  // made smaller for another's sake.
  while (true) {
    std::vector<Overrun> overruns = Overruns(texts, at_chosen_sizes);
    std::set<std::string_view> overrunning;
    for (const Overrun& overrun : overruns) overrunning.insert(overrun.place->name);
    bool stepped = false;
    for (std::string_view name : overrunning) {
      int& size = sizes.pixel_sizes.at(name);
      if (size > kSmallestFontPixelSize) {
        --size;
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
