// SPDX-License-Identifier: MIT
#include "ui/window/form_widgets_linux.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <optional>
#include <type_traits>

#include "ui/form/form_layout.h"
#include "ui/window/ui_thread_linux.h"

namespace cellwarden::ui {
namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels size themselves to their text; a right-aligned one keeps its right edge where it is.
void PlaceLabel(QLabel& label, const ControlPlacement& place) {
  const int width = label.sizeHint().width();
  const int left = place.right_aligned ? place.left + place.width - width : place.left;
  label.setGeometry(left, place.top, width, place.height);
}

// The text with each digit as 0: in a font whose digits share one advance, two texts of the same
// shape are equally wide, so a reading or an estimate that only changes its digits needs no
// measuring.
QString ShapeOf(const QString& text) {
  QString shape = text;
  for (QChar& c : shape) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QLatin1Char('0');
  }
  return shape;
}

bool DigitsShareOneAdvance(const QFont& font) {
  const QFontMetrics metrics(font);
  const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero) return false;
  }
  return true;
}

// A change the event loop serves is painted when it goes back to the loop, together with every
// other change of the same turn. One made where the loop does not run (a wait that serves a
// monitor's hand-overs) is painted at once, or the window would show an old reading until the
// wait ends.
void PaintWhenTheLoopCannot(QWidget& widget) {
  if (!QtUiThread::ServingFromEventLoop()) widget.repaint();
}

// Each widget has its font from the start: a label sizes itself in it as soon as its model is
// mirrored.
template <typename Widget>
Widget* NewChild(QWidget& window, const QFont& font) {
  auto* widget = new Widget(&window);
  widget->setFont(font);
  return widget;
}

QWidget* MakeLabel(QWidget& window, Control& model, const ControlPlacement& place,
                   const QFont& font) {
  auto* label = NewChild<QLabel>(window, font);
  label->setTextFormat(Qt::PlainText);  // a reading is never markup
  label->setAlignment((place.right_aligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  // The control is mirrored at once, so the first call always places the label.
  model.SetListener([label, &model, place, tabular = DigitsShareOneAdvance(font),
                     placed_shape = std::optional<QString>()]() mutable {
    const QString text = QString::fromStdString(model.Text());
    const bool text_changed = !placed_shape || label->text() != text;
    if (!text_changed && label->isEnabled() == model.Enabled()) return;  // nothing to show
    if (text_changed) {
      label->setText(text);
      const QString shape = ShapeOf(text);
      if (!tabular || placed_shape != shape) {
        PlaceLabel(*label, place);
        placed_shape = shape;
      }
    }
    label->setEnabled(model.Enabled());
    PaintWhenTheLoopCannot(*label);
  });
  return label;
}

QWidget* MakeEdit(QWidget& window, Control& model, const QFont& font) {
  auto* edit = NewChild<QLineEdit>(window, font);
  // Any change the form has not made is the user's: typed, pasted or set by a screen reader,
  // which changes the text without an edit signal.
  QObject::connect(edit, &QLineEdit::textChanged, [&model](const QString& text) {
    if (text.toStdString() != model.Text()) model.SetText(text.toStdString());
  });
  model.SetListener([edit, &model] {
    const QString text = QString::fromStdString(model.Text());
    if (edit->text() != text) edit->setText(text);  // keeps the cursor while the user types
    edit->setEnabled(model.Enabled());
  });
  return edit;
}

// Buttons and boxes: the form decides what a click does; the widget then shows the model again,
// so a box whose click the form turned down does not stay toggled.
template <typename Button>
QWidget* MakeButton(QWidget& window, TForm1& form, Control& model, bool checkable,
                    const QFont& font) {
  auto* button = NewChild<Button>(window, font);
  auto mirror = [button, &model, checkable] {
    button->setText(QString::fromStdString(model.Text()));
    button->setEnabled(model.Enabled());
    if (checkable) button->setChecked(model.Checked());
    PaintWhenTheLoopCannot(*button);  // as a label is
  };
  if constexpr (std::is_same_v<Button, QCheckBox>) {
    // A box also changes without a click: a screen reader's toggle action only toggles it. Any
    // change the form has not made is the user's click, so the options the monitor gets are
    // always the ones on the screen.
    QObject::connect(button, &QAbstractButton::toggled, [&form, &model, mirror](bool checked) {
      if (checked == model.Checked()) return;
      form.Click(model.Name());
      mirror();
    });
  } else {
    QObject::connect(button, &QAbstractButton::clicked, [&form, &model, mirror] {
      form.Click(model.Name());
      mirror();
    });
  }
  model.SetListener(mirror);
  return button;
}

QWidget* MakeWidget(QWidget& window, TForm1& form, Control& model, const ControlPlacement& place,
                    const QFont& font) {
  switch (place.kind) {
    case ControlKind::kLabel:
      return MakeLabel(window, model, place, font);
    case ControlKind::kEdit:
      return MakeEdit(window, model, font);
    case ControlKind::kButton:
      return MakeButton<QPushButton>(window, form, model, false, font);
    case ControlKind::kCheckBox:
      return MakeButton<QCheckBox>(window, form, model, true, font);
    case ControlKind::kRadioButton:
      return MakeButton<QRadioButton>(window, form, model, true, font);
  }
  return nullptr;
}

// The radio buttons have no text, so a screen reader needs a name for them; every other control
// is read by its text or value.
void NameRadioButtonForScreenReaders(QWidget& widget, std::string_view name) {
  if (name == "RadioButton1") widget.setAccessibleName("restart indicator 1");
  if (name == "RadioButton2") widget.setAccessibleName("restart indicator 2");
}

}  // namespace

void BuildFormWidgets(QWidget& window, TForm1& form,
                      const std::map<std::string_view, QFont>& fonts) {
  std::map<std::string_view, QWidget*> widgets;
  for (const ControlPlacement& place : kFormLayout) {
    Control* model = form.FindControl(place.name);
    QWidget* widget = MakeWidget(window, form, *model, place, fonts.at(place.name));
    widget->setObjectName(ToQString(place.name));
    if (place.kind != ControlKind::kLabel) {
      widget->setGeometry(place.left, place.top, place.width, place.height);
    }
    NameRadioButtonForScreenReaders(*widget, place.name);
    widgets[place.name] = widget;
  }
  for (size_t i = 1; i < kTabOrder.size(); ++i) {
    QWidget::setTabOrder(widgets.at(kTabOrder[i - 1]), widgets.at(kTabOrder[i]));
  }
}

}  // namespace cellwarden::ui
