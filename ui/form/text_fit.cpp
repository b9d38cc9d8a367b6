// SPDX-License-Identifier: MIT
#include "ui/form/text_fit.h"

#include <algorithm>

#include "monitor/base/duration_text.h"
#include "monitor/monitor_display.h"

namespace cellwarden::ui {
namespace {

// Works out which of the window's texts would overrun their places in kFormLayout.
// TextsTheWindowCanShow pairs each placement with its present text and the widest later ones;
// Overruns hands these to a Fitting, which measures them with the caller's width function. Labels
// are checked against their neighbours and the window's edge, captions of other controls against
// their own width. Placements are compared by address, so the texts must point at the elements of
// kFormLayout, not at copies.
constexpr double kSecondsPerDay = 86400;

// No font has a digit wider than the widest of the ten, so a text with every digit replaced by
// each of them in turn bounds every text of that shape.
std::vector<std::string> WithEachDigit(const std::vector<std::string>& patterns) {
  // Each pattern yields ten texts, and characters other than digits stay: "12:59" becomes "00:00",
  // "11:11" and so on up to "99:99".
  std::vector<std::string> texts;
  for (const std::string& pattern : patterns) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      std::string text = pattern;
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }, digit);
      texts.push_back(text);
    }
  }
  return texts;
}

// The longest estimate: two-digit hours, in the morning and in the afternoon, for the longer
// designator.
std::vector<std::string> LongestDurations(const RegionalSettings& regional) {
  // The duration is passed as a fraction of a day: 11:59:59 is 43199 / 86400, one second before
  // noon, and 23:59:59 is 86399 / 86400.
  return {DurationText((11 * 3600 + 59 * 60 + 59) / kSecondsPerDay, regional),
          DurationText((23 * 3600 + 59 * 60 + 59) / kSecondsPerDay, regional)};
}

// Texts beyond the present one, for the controls that change during a run. A voltage or a
// threshold has at most five digits (no laptop battery reaches 100 V).
std::vector<std::string> LaterTexts(std::string_view name, const RegionalSettings& regional) {
  // Both captions that TForm1 gives the button; a new caption there has to be added here to be
  // checked.
  if (name == "Button2") return {"actualize", "start monitoring"};
  if (name == "current" || name == "Umindisp") return WithEachDigit({"99999"});
  if (name == "Label5") return WithEachDigit({WidestCapacityPattern(regional.decimal_separator)});
  if (name == "timeleft") return WithEachDigit(LongestDurations(regional));
  return {};
}

// Boxes that only touch do not share a row: with top 10 and height 20, a control at top 30 lies
// below, one at top 29 beside.
bool SharesARow(const ControlPlacement& a, const ControlPlacement& b) {
  return a.top < b.top + b.height && b.top < a.top + a.height;
}

// Serves a single check: it keeps references to the texts and the width function, which must
// outlive it, and Overruns appends to a list that is not cleared, so a second call would repeat
// the findings.
class Fitting {
 public:
  Fitting(const std::vector<ShowableTexts>& texts, const WidthNeeded& width_needed)
      : texts_(texts), width_needed_(width_needed) {}

  std::vector<Overrun> Overruns() {
    for (const ShowableTexts& control : texts_) {
      switch (control.place->kind) {
        case ControlKind::kLabel:
          CheckLabel(control);
          break;
        case ControlKind::kEdit:
          break;  // what the user types scrolls within the box
        default:
          CheckCaptions(control);
      }
    }
    return overruns_;
  }

 private:
  // Gives 0 when the list has no text for this placement, so such a label counts as having no
  // width.
  int WidestText(const ControlPlacement& place) const {
    int widest = 0;
    for (const ShowableTexts& control : texts_) {
      if (control.place != &place) continue;
      for (const std::string& text : control.texts) {
        widest = std::max(widest, width_needed_(place, text));
      }
    }
    return widest;
  }

  // A label's edges with its widest text; any other control's as laid out.
  int LeftEdge(const ControlPlacement& place) const {
    // A right-aligned label grows to the left from a fixed right edge: left 100, width 50 and a
    // widest text of 70 put its left edge at 80.
    if (place.kind != ControlKind::kLabel || !place.right_aligned) return place.left;
    return place.left + place.width - WidestText(place);
  }
  int RightEdge(const ControlPlacement& place) const {
    if (place.kind != ControlKind::kLabel || place.right_aligned) return place.left + place.width;
    return place.left + WidestText(place);
  }

  // The nearest control in the same row on the given side, judged by the left edges as laid out,
  // or nullptr if there is none. A control with the same left edge counts for neither side.
  const ControlPlacement* Neighbour(const ControlPlacement& place, bool on_the_right) const {
    const ControlPlacement* nearest = nullptr;
    for (const ControlPlacement& other : kFormLayout) {
      if (&other == &place || !SharesARow(place, other)) continue;
      if (on_the_right ? other.left <= place.left : other.left >= place.left) continue;
      if (nearest == nullptr ||
          (on_the_right ? other.left < nearest->left : other.left > nearest->left)) {
        nearest = &other;
      }
    }
    return nearest;
  }

  void CheckLabel(const ShowableTexts& label) {
    const ControlPlacement& place = *label.place;
    const ControlPlacement* right = Neighbour(place, true);
    // A right-aligned neighbour is taken at its widest, so two labels that collide only when both
    // show long texts are still found.
    const int limit = right != nullptr ? LeftEdge(*right) : kClientWidth;
    const std::string whom = right != nullptr ? std::string(right->name) : "the window's edge";
    const int left = LeftEdge(place);
    for (const std::string& text : label.texts) {
      const int width = width_needed_(place, text);
      const int right_edge = place.right_aligned ? place.left + place.width : left + width;
      // Reaching the limit exactly is fine. A left-aligned label at 10 with a text of 55 ends at
      // 65, which is 5 px into a neighbour starting at 60.
      if (right_edge > limit) Report(place, text, "reaches into " + whom, right_edge - limit);
    }
    // Only a right-aligned label can grow to the left, so its widest text settles that side with
    // one report. If the left neighbour is a left-aligned label, the same collision may also be
    // reported from there.
    const ControlPlacement* left_neighbour =
        place.right_aligned ? Neighbour(place, false) : nullptr;
    if (left_neighbour != nullptr && left < RightEdge(*left_neighbour)) {
      Report(place, "its widest text", "reaches into " + std::string(left_neighbour->name),
             RightEdge(*left_neighbour) - left);
    }
  }

  void CheckCaptions(const ShowableTexts& control) {
    const ControlPlacement& place = *control.place;
    for (const std::string& text : control.texts) {
      if (text.empty()) continue;
      const int width = width_needed_(place, text);
      if (width > place.width)
        Report(place, text, "needs more than its width", width - place.width);
    }
  }

  void Report(const ControlPlacement& place, const std::string& text, const std::string& what,
              int pixels) {
    overruns_.push_back({&place, std::string(place.name) + " \"" + text + "\" " + what + " by " +
                                     std::to_string(pixels) + " px"});
  }

  const std::vector<ShowableTexts>& texts_;
  const WidthNeeded& width_needed_;
  std::vector<Overrun> overruns_;
};

}  // namespace

std::vector<ShowableTexts> TextsTheWindowCanShow(TForm1& form, const RegionalSettings& regional) {
  std::vector<ShowableTexts> all;
  for (const ControlPlacement& place : kFormLayout) {
    // FindControl's result is used unchecked, so each name in kFormLayout must belong to a control
    // of the form. The present text may also be among the later ones, as "actualize" is for
    // Button2; if too wide, it is then reported twice.
    std::vector<std::string> texts{form.FindControl(place.name)->Text()};
    for (std::string& text : LaterTexts(place.name, regional)) texts.push_back(std::move(text));
    all.push_back({&place, std::move(texts)});
  }
  return all;
}

std::vector<Overrun> Overruns(const std::vector<ShowableTexts>& texts,
                              const WidthNeeded& width_needed) {
  return Fitting(texts, width_needed).Overruns();
}

std::vector<std::string> TextsThatDoNotFit(const std::vector<ShowableTexts>& texts,
                                           const WidthNeeded& width_needed) {
  std::vector<std::string> lines;
  for (Overrun& overrun : Overruns(texts, width_needed)) lines.push_back(std::move(overrun.line));
  return lines;
}

}  // namespace cellwarden::ui
