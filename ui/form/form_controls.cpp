// SPDX-License-Identifier: MIT
#include "ui/form/form_controls.h"

namespace cellwarden::ui {

// Keeps the state of the window's controls and calls the listener after each store; a check box
// also runs its click handler, but only on a real change.
Control::Control(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)) {}

void Control::SetText(const std::string& text) {
  text_ = text;
  Changed();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void Control::SetListener(std::function<void()> listener) {
  listener_ = std::move(listener);
  Changed();
}

void Control::StoreChecked(bool checked) {
  checked_ = checked;
  Changed();
}

void Control::Changed() {
  if (listener_) listener_();
}

void CheckBox::SetChecked(bool checked) {
  // Also ends the recursion when a handler sets the same state again.
  if (checked == Checked()) return;
  StoreChecked(checked);
  // Runs after the store, so the handler reads the new state.
  if (on_click_) on_click_();
}

void RadioButton::SetChecked(bool checked) { StoreChecked(checked); }

}  // namespace cellwarden::ui
