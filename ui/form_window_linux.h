#pragma once

#include <QWidget>

#include "ui/main_form.h"

namespace cellwarden::ui {

// The main window on Qt: builds a widget for every control of the form, mirrors the models into
// them and passes the user's input and the window's events on. It holds no logic of its own.
class FormWindow final : public QWidget {
 public:
  FormWindow();

  // Before FormCreate, so the view follows every change from the start.
  void Bind(TForm1& form);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TForm1* form_ = nullptr;
  bool shown_before_ = false;
};

// The window's font: one that keeps the texts within the sizes the controls were laid out for.
QFont FormFont();

}  // namespace cellwarden::ui
