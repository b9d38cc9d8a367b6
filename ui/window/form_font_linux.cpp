// SPDX-License-Identifier: MIT
#include "ui/window/form_font_linux.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "ui/form/font_sizes.h"

namespace cellwarden::ui {
namespace {

// One widget of each kind, asked what it needs: that is what the window's widgets will ask for,
// with the style's frames, margins and indicators and the widget's own way of measuring text.
class WidgetProbes {
 public:
  explicit WidgetProbes(const QFont& font) {
    // The casts give the list one element type, which a braced list of different widget pointers
    // would lack.
    for (QWidget* probe : {static_cast<QWidget*>(&label_), static_cast<QWidget*>(&button_),
                           static_cast<QWidget*>(&check_box_), static_cast<QWidget*>(&radio_)}) {
      probe->setFont(font);
    }
    // As the window's labels are set: Qt's default would measure a text that looks like markup as
    // rendered.
    label_.setTextFormat(Qt::PlainText);
  }

  int WidthNeeded(const ControlPlacement& place, const std::string& text) {
    QAbstractButton* button = nullptr;
    switch (place.kind) {
      case ControlKind::kLabel:
        label_.setText(QString::fromStdString(text));
        return label_.sizeHint().width();
      case ControlKind::kEdit:
        // Asks for no width, so an edit's text never forces a smaller font; long text scrolls
        // within the box.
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
    // Labels and edits have returned by now, so button points to one of the three probes.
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

QFont FormFace(int pixel_size) {
  QFont font;
  font.setFamilies(kFormFontFaces);
  font.setStyleHint(QFont::SansSerif);
  // Pixels, not points: a point size would grow with the screen's DPI setting and outgrow the
  // fixed layout.
  font.setPixelSize(pixel_size);
  return font;
}

std::map<std::string_view, QFont> FormFonts(const std::vector<ShowableTexts>& texts) {
  // One set of probes for each size tried, made on first use and kept for later texts; all go when
  // the function returns.
  std::map<int, std::unique_ptr<WidgetProbes>> probes;
  const WidthAtSize width_at_size = [&probes](const ControlPlacement& place,
                                              const std::string& text, int pixel_size) {
    // A size not met before gets an empty pointer here, which the next line fills.
    std::unique_ptr<WidgetProbes>& at_size = probes[pixel_size];
    if (!at_size) at_size = std::make_unique<WidgetProbes>(FormFace(pixel_size));
    return at_size->WidthNeeded(place, text);
  };
  const FontSizes sizes = ChooseFontSizes(texts, width_at_size);
  std::map<std::string_view, QFont> fonts;
  // Every placement gets an entry, edits included, because BuildFormWidgets looks each name up
  // with at(), which throws where one is missing.
  for (const ControlPlacement& place : kFormLayout)
    fonts.emplace(place.name, FormFace(sizes.Of(place)));
  return fonts;
}

}  // namespace cellwarden::ui
