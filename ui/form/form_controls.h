// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "monitor/monitor_display.h"

namespace cellwarden::ui {

class CheckBox;

// A window control as the form logic sees it. A view mirrors it: it calls the listener after every
// change, so the view repaints from the model and never keeps state of its own.
class Control : public TextControl {
 public:
  explicit Control(std::string name, std::string text = {});
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }

  // A label's text, a button's or a box's caption, an edit box's contents.
  const std::string& Text() const override { return text_; }
  void SetText(const std::string& text) override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Only check boxes and radio buttons are ever checked.
  bool Checked() const { return checked_; }

  // The control as a check box, or nullptr: the Windows program has no run-time type information.
  virtual CheckBox* AsCheckBox() { return nullptr; }

  // The view's hook, called at once, so the view starts from the model, and then after every
  // change, also one that leaves the state as it was.
  void SetListener(std::function<void()> listener);

 protected:
  void StoreChecked(bool checked);
  void Changed();

 private:
  const std::string name_;
  std::string text_;
  bool enabled_ = true;
  bool checked_ = false;
  std::function<void()> listener_;
};

// A check box with a click handler. Setting its state from code runs the handler as a click does,
// but only when the state really changes, and whether or not the box is enabled: start-up relies
// on handlers running for disabled boxes.
class CheckBox final : public Control {
 public:
  using Control::Control;

  void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }
  void SetChecked(bool checked);
  // The user's click: toggles the box and runs the handler.
  void Click() { SetChecked(!Checked()); }

  CheckBox* AsCheckBox() override { return this; }

 private:
  std::function<void()> on_click_;
};

// A radio button without handler; the form keeps the two of them exclusive.
class RadioButton final : public Control {
 public:
  using Control::Control;
  void SetChecked(bool checked);
};

}  // namespace cellwarden::ui
