// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace cellwarden::ui {

enum class ControlKind { kLabel, kEdit, kButton, kCheckBox, kRadioButton };

// Where a control sits in the window's client area, in the pixels of a 96 DPI screen; the
// window scales them to its own DPI.
struct ControlPlacement {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;
  bool right_aligned = false;  // the text grows to the left; its right edge stays put
};

#ifndef CELLWARDEN_VERSION
#error "the build gives the program's version as CELLWARDEN_VERSION"
#endif
inline constexpr std::string_view kFormCaption = "Cellwarden v" CELLWARDEN_VERSION;
inline constexpr int kClientWidth = 318;
inline constexpr int kClientHeight = 113;
// The window's font: a sans-serif face with this character height, scaled like the layout.
inline constexpr int kFontPixelHeight = 16;

// Every control of the window. Labels size themselves to their text; the sizes given for them are
// those of their initial texts.
inline constexpr std::array<ControlPlacement, 20> kFormLayout{{
    {"Umin", ControlKind::kEdit, 4, 10, 85, 28},
    {"Label6", ControlKind::kLabel, 96, 14, 24, 20},
    {"Button2", ControlKind::kButton, 6, 48, 83, 25},
    {"RadioButton1", ControlKind::kRadioButton, 94, 52, 17, 17},
    {"RadioButton2", ControlKind::kRadioButton, 108, 52, 17, 17},
    {"Label1", ControlKind::kLabel, 136, 2, 25, 20},
    {"logbox", ControlKind::kCheckBox, 163, 2, 46, 20},
    {"current", ControlKind::kLabel, 260, 2, 9, 20, true},
    {"mV", ControlKind::kLabel, 294, 0, 24, 20},
    {"Label3", ControlKind::kLabel, 137, 25, 63, 20},
    {"Umindisp", ControlKind::kLabel, 260, 25, 9, 20, true},
    {"Label2", ControlKind::kLabel, 293, 24, 24, 20},
    {"Label7", ControlKind::kLabel, 148, 51, 106, 20},
    {"timeleft", ControlKind::kLabel, 253, 51, 22, 20},
    {"Label4", ControlKind::kLabel, 0, 76, 163, 20},
    {"Label5", ControlKind::kLabel, 164, 76, 24, 20},
    {"CheckBox4", ControlKind::kCheckBox, 0, 96, 89, 17},
    {"CheckBox1", ControlKind::kCheckBox, 88, 96, 70, 17},
    {"CheckBox2", ControlKind::kCheckBox, 160, 96, 88, 17},
    {"CheckBox3", ControlKind::kCheckBox, 255, 96, 63, 17},
}};

// The order in which the tab key visits the controls that take the focus.
inline constexpr std::array<std::string_view, 9> kTabOrder{
    "Umin",      "Button2",      "CheckBox1",    "CheckBox2", "CheckBox3",
    "CheckBox4", "RadioButton1", "RadioButton2", "logbox",
};

}  // namespace cellwarden::ui
