// SPDX-License-Identifier: MIT
#include "ui/form_font_linux.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace cellwarden::ui {
namespace {

// Below this the texts would fit but no longer read well; a face this wide is taken as it is.
constexpr int kSmallestPixelSize = 8;

QFont FaceAt(int pixel_size) {
  QFont font;
  font.setFamilies(kFormFontFaces);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  return font;
}

// One widget of each kind, asked what it needs: that is what the window's widgets will ask for,
// with the style's frames, margins and indicators and the widget's own way of measuring text.
class WidgetProbes {
 public:
  explicit WidgetProbes(const QFont& font) {
    for (QWidget* probe : {static_cast<QWidget*>(&label_), static_cast<QWidget*>(&button_),
                           static_cast<QWidget*>(&check_box_), static_cast<QWidget*>(&radio_)}) {
      probe->setFont(font);
    }
    label_.setTextFormat(Qt::PlainText);
  }

  int WidthNeeded(const ControlPlacement& place, const std::string& text) {
    QAbstractButton* button = nullptr;
    switch (place.kind) {
      case ControlKind::kLabel:
        label_.setText(QString::fromStdString(text));
        return label_.sizeHint().width();
      case ControlKind::kEdit:
        return 0;
      case ControlKind::kButton:
        button = &button_;
        break;
      case ControlKind::kCheckBox:
        button = &check_box_;
        break;
      case ControlKind::kRadioButton:
        button = &radio_;
        break;
    }
    button->setText(QString::fromStdString(text));
    return button->sizeHint().width();
  }

 private:
  QLabel label_;
  QPushButton button_;
  QCheckBox check_box_;
  QRadioButton radio_;
};

}  // namespace

QFont FormFont(const std::vector<ShowableTexts>& texts) {
  for (int size = kFontPixelHeight; size > kSmallestPixelSize; --size) {
    const QFont font = FaceAt(size);
    WidgetProbes probes(font);
    const WidthNeeded width_needed = [&probes](const ControlPlacement& place,
                                               const std::string& text) {
      return probes.WidthNeeded(place, text);
    };
    if (TextsThatDoNotFit(texts, width_needed).empty()) return font;
  }
  return FaceAt(kSmallestPixelSize);
}

}  // namespace cellwarden::ui
