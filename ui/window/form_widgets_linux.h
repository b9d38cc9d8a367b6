// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QWidget>
#include <map>
#include <string_view>

#include "ui/form/main_form.h"

namespace cellwarden::ui {

// Makes a child of `window` for every control of `form`, placed as the layout says, mirroring
// its model and handing the user's clicks and typing to the form, in the font `fonts` gives for
// its name; sets the tab order.
void BuildFormWidgets(QWidget& window, TForm1& form,
                      const std::map<std::string_view, QFont>& fonts);

}  // namespace cellwarden::ui
