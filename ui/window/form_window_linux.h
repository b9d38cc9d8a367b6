// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "monitor/base/regional_settings.h"
#include "ui/form/main_form.h"

namespace cellwarden::ui {

// The main window on Qt: builds a widget for every control of the form, mirrors the models into
// them and passes the user's input and the window's events on. It holds no logic of its own.
class FormWindow final : public QWidget {
 public:
  FormWindow();

  // Before FormCreate, so the view follows every change from the start. Each control's font is
  // chosen so that every text it can show under `regional` fits.
  void Bind(TForm1& form, const RegionalSettings& regional);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TForm1* form_ = nullptr;
  bool shown_before_ = false;
};

}  // namespace cellwarden::ui
