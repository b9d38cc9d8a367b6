// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "ui/main_form.h"

namespace cellwarden::ui {

// Makes a child of `window` for every control of `form`, placed as the layout says, mirroring
// its model and handing the user's clicks and typing to the form; sets the tab order.
void BuildFormWidgets(QWidget& window, TForm1& form);

}  // namespace cellwarden::ui
