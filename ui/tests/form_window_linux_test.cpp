// SPDX-License-Identifier: MIT
#include "ui/window/form_window_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <iterator>
#include <string_view>
#include <thread>

#include "testing/skip_policy.h"
#include "ui/tests/form_fakes.h"
#include "ui/tests/run_texts.h"
#include "ui/window/ui_thread_linux.h"

namespace cellwarden::ui {
namespace {

using ::testing::ElementsAre;
using testing::FormWorld;
using testing::Locale;
using testing::Locales;
using testing::RunTexts;
using testing::TextSet;

enum class Kind { kEdit, kLabel, kButton, kRadioButton, kCheckBox };

// The window's controls: name, kind, left, top, width, height, a label's first text. Written out
// here, not taken from the program's own table, so that a slip there shows.
struct Placement {
  const char* name;
  Kind kind;
  int left, top, width, height;
  const char* first_text = "";  // a label's, for which the layout gives its width
};
constexpr Placement kPlacements[] = {
    {"Umin", Kind::kEdit, 4, 10, 85, 28},
    {"Label6", Kind::kLabel, 96, 14, 24, 20, "mV"},
    {"Button2", Kind::kButton, 6, 48, 83, 25},
    {"RadioButton1", Kind::kRadioButton, 94, 52, 17, 17},
    {"RadioButton2", Kind::kRadioButton, 108, 52, 17, 17},
    {"Label1", Kind::kLabel, 136, 2, 25, 20, "last"},
    {"logbox", Kind::kCheckBox, 163, 2, 46, 20},
    {"current", Kind::kLabel, 260, 2, 9, 20, "0"},
    {"mV", Kind::kLabel, 294, 0, 24, 20, "mV"},
    {"Label3", Kind::kLabel, 137, 25, 63, 20, "minimum"},
    {"Umindisp", Kind::kLabel, 260, 25, 9, 20, "0"},
    {"Label2", Kind::kLabel, 293, 24, 24, 20, "mV"},
    {"Label7", Kind::kLabel, 148, 51, 106, 20, "time left (beta):"},
    {"timeleft", Kind::kLabel, 253, 51, 22, 20, "n/a"},
    {"Label4", Kind::kLabel, 0, 76, 163, 20, "Fully charged Capacity:"},
    {"Label5", Kind::kLabel, 164, 76, 24, 20, "n/A"},
    {"CheckBox4", Kind::kCheckBox, 0, 96, 89, 17},
    {"CheckBox1", Kind::kCheckBox, 88, 96, 70, 17},
    {"CheckBox2", Kind::kCheckBox, 160, 96, 88, 17},
    {"CheckBox3", Kind::kCheckBox, 255, 96, 63, 17},
};
constexpr const char* kTabStops[] = {"Umin",         "Button2",      "CheckBox1",
                                     "CheckBox2",    "CheckBox3",    "CheckBox4",
                                     "RadioButton1", "RadioButton2", "logbox"};

// A started window without arguments, shown on the offscreen platform.
struct ShownWindow : FormWorld {
  explicit ShownWindow(const RegionalSettings& regional = {}) {
    window.Bind(form, regional);
    form.FormCreate({});
    window.show();
  }

  template <typename Widget = QWidget>
  Widget* Child(std::string_view name) {
    return window.findChild<Widget*>(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }

  FormWindow window;
};

TEST(FormWindowTest, PlacesEveryControlOfTheLayoutUnderItsName) {
  ShownWindow shown;
  EXPECT_EQ(shown.window.size(), QSize(318, 113));
  EXPECT_EQ(shown.window.windowTitle(), "Cellwarden v1.2");
  EXPECT_FALSE(shown.window.windowFlags() & Qt::WindowMaximizeButtonHint);

  for (const Placement& place : kPlacements) {
    SCOPED_TRACE(place.name);
    QWidget* widget = shown.Child(place.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->y(), place.top);
    EXPECT_EQ(widget->height(), place.height);
    if (place.kind == Kind::kLabel) continue;  // labels size themselves to their text
    EXPECT_EQ(widget->geometry(), QRect(place.left, place.top, place.width, place.height));
  }
}

TEST(FormWindowTest, ShowsTheInitialTextsAndTheStartUpStates) {
  ShownWindow shown;
  EXPECT_EQ(shown.Child<QLineEdit>("Umin")->text(), "9300");
  EXPECT_EQ(shown.Child<QLabel>("Umindisp")->text(), "9300");
  EXPECT_EQ(shown.Child<QLabel>("Label4")->text(), "Fully charged Capacity:");
  EXPECT_EQ(shown.Child<QLabel>("timeleft")->text(), "n/a");
  EXPECT_EQ(shown.Child<QPushButton>("Button2")->text(), "actualize");
  EXPECT_TRUE(shown.Child<QCheckBox>("CheckBox4")->isChecked());
  EXPECT_EQ(shown.Child<QCheckBox>("CheckBox4")->text(), "Message");
  EXPECT_TRUE(shown.Child<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_FALSE(shown.Child<QRadioButton>("RadioButton1")->isEnabled());
}

TEST(FormWindowTest, RightAlignedLabelsKeepTheirRightEdgeAsTheTextChanges) {
  ShownWindow shown;
  for (const char* text : {"0", "12345", ""}) {
    shown.form.current.SetText(text);
    shown.form.Umindisp.SetText(std::string(text) + "0");
    EXPECT_EQ(shown.Child("current")->geometry().right() + 1, 269) << text;
    EXPECT_EQ(shown.Child("Umindisp")->geometry().right() + 1, 269) << text;
  }
  EXPECT_EQ(shown.Child<QLabel>("current")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

constexpr int kWindowWidth = 318;
// The character height the window was laid out for; no control's font exceeds it.
constexpr int kLayoutPixelSize = 16;

// The widgets' own view of a text that does not fit: a button or box asking for more width than
// it has, a label cut, out of the window or over another control.
std::vector<std::string> OverrunsOnScreen(ShownWindow& shown) {
  std::vector<std::string> overruns;
  for (const Placement& place : kPlacements) {
    QWidget* widget = shown.Child(place.name);
    const QString text = shown.form.FindControl(place.name)->Text().c_str();
    const std::string what = std::string(place.name) + " \"" + text.toStdString() + "\"";
    if (place.kind == Kind::kButton || place.kind == Kind::kCheckBox) {
      if (widget->sizeHint().width() > widget->width()) overruns.push_back(what + " needs more");
      continue;
    }
    if (place.kind != Kind::kLabel) continue;
    const QRect label = widget->geometry();
    if (label.width() < widget->sizeHint().width()) overruns.push_back(what + " is cut");
    if (label.right() >= kWindowWidth) overruns.push_back(what + " leaves the window");
    for (QWidget* other : shown.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other != widget && label.intersects(other->geometry())) {
        overruns.push_back(what + " reaches into " + other->objectName().toStdString());
      }
    }
  }
  return overruns;
}

void ShowTexts(ShownWindow& shown, const TextSet& texts) {
  for (const auto& [name, text] : texts) shown.form.FindControl(name)->SetText(text);
}

bool AnyOverrun(ShownWindow& shown, const std::vector<TextSet>& sets) {
  bool overran = false;
  for (const TextSet& texts : sets) {
    ShowTexts(shown, texts);
    overran = overran || !OverrunsOnScreen(shown).empty();
  }
  return overran;
}

// Run twice by CTest, with only Liberation Sans and with only DejaVu Sans on the system: the
// preferred face where it is there, the usual fallback where it is not.
TEST(FormWindowFontTest, EachControlIsAtTheLayoutsSizeOrTheLargestAtWhichItsTextsFit) {
  const QString face = qEnvironmentVariable("CELLWARDEN_EXPECTED_FACE");
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    ShownWindow shown(locale.regional);
    const std::vector<TextSet> sets = RunTexts(locale.widest_duration);
    for (const TextSet& texts : sets) {
      ShowTexts(shown, texts);
      EXPECT_THAT(OverrunsOnScreen(shown), ::testing::IsEmpty()) << texts[0].second;
    }
    for (const Placement& place : kPlacements) {
      SCOPED_TRACE(place.name);
      QWidget* widget = shown.Child(place.name);
      const QFont font = widget->font();
      if (!face.isEmpty()) {
        EXPECT_EQ(QFontInfo(font).family(), face);
      }
      EXPECT_LE(font.pixelSize(), kLayoutPixelSize);
      if (font.pixelSize() >= kLayoutPixelSize) continue;

      // One pixel larger, this control alone, one of its texts would not fit.
      QFont larger = font;
      larger.setPixelSize(font.pixelSize() + 1);
      widget->setFont(larger);
      EXPECT_TRUE(AnyOverrun(shown, sets)) << "at " << larger.pixelSize() << " px";
      widget->setFont(font);
    }
  }
}

// At the layout's size a label takes about the width the layout gives it for its first text,
// the face differing. DejaVu Sans, the usual fallback, is up to a fifth wider than the layout's.
TEST(FormWindowFontTest, LabelsAtTheLayoutsSizeTakeAboutTheLayoutsWidths) {
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    ShownWindow shown(locale.regional);
    for (const Placement& place : kPlacements) {
      QWidget* label = shown.Child(place.name);
      if (place.kind != Kind::kLabel || label->font().pixelSize() != kLayoutPixelSize) continue;
      shown.form.FindControl(place.name)->SetText(place.first_text);
      EXPECT_GE(label->width(), place.width * 0.85) << place.name;
      EXPECT_LE(label->width(), place.width * 1.25) << place.name;
    }
  }
}

TEST(FormWindowTest, TheTabKeyFollowsTheTabOrder) {
  ShownWindow shown;
  for (QRadioButton* radio : shown.window.findChildren<QRadioButton*>()) radio->setEnabled(true);
  QWidget* widget = shown.Child("Umin");
  std::vector<std::string> order;
  for (size_t i = 0; i < std::size(kTabStops); ++i) {
    order.push_back(widget->objectName().toStdString());
    widget = widget->nextInFocusChain();
    while (widget->focusPolicy() == Qt::NoFocus) widget = widget->nextInFocusChain();
  }
  EXPECT_THAT(order, ::testing::ElementsAreArray(kTabStops));
}

TEST(FormWindowTest, ScreenReadersReadTheTextsAndOnlyTheRadioButtonsGetNames) {
  ShownWindow shown;
  for (const Placement& place : kPlacements) {
    const QString name = shown.Child(place.name)->accessibleName();
    if (place.kind == Kind::kRadioButton) {
      EXPECT_FALSE(name.isEmpty()) << place.name;
    } else {
      EXPECT_TRUE(name.isEmpty()) << place.name;
    }
  }
}

TEST(FormWindowTest, AClickOnABoxRunsItsHandlerAndTheWidgetsFollow) {
  ShownWindow shown;
  QTest::mouseClick(shown.Child("CheckBox2"), Qt::LeftButton);

  EXPECT_TRUE(shown.form.CheckBox2.Checked());
  EXPECT_FALSE(shown.Child<QCheckBox>("CheckBox4")->isChecked());
  EXPECT_FALSE(shown.Child("CheckBox4")->isEnabled());
  EXPECT_FALSE(shown.Child("CheckBox1")->isEnabled());
}

// A screen reader's toggle action toggles the box without a click; the form must hear of it,
// or the next monitor would start without the option the screen shows.
TEST(FormWindowTest, ABoxToggledWithoutAClickStillReachesTheForm) {
  ShownWindow shown;
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(shown.Child("logbox"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->actionInterface(), nullptr);
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

  EXPECT_TRUE(shown.Child<QCheckBox>("logbox")->isChecked());
  EXPECT_TRUE(shown.form.logbox.Checked());

  shown.Child<QCheckBox>("CheckBox1")->toggle();
  EXPECT_TRUE(shown.form.CheckBox1.Checked());
  EXPECT_FALSE(shown.Child("CheckBox2")->isEnabled());  // the handler ran
}

TEST(FormWindowTest, WhatTheUserTypesIsWhatTheButtonStartsWith) {
  ShownWindow shown;
  QLineEdit* umin = shown.Child<QLineEdit>("Umin");
  umin->selectAll();
  QTest::keyClicks(umin, "abc");
  EXPECT_EQ(shown.form.Umin.Text(), "abc");

  QTest::mouseClick(shown.Child("Button2"), Qt::LeftButton);

  EXPECT_THAT(shown.calls->Calls(), ElementsAre("Start 9300 message", "BringToFront",
                                                "Message this is no correct voltage!"));
  EXPECT_TRUE(shown.Child<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_FALSE(shown.Child<QRadioButton>("RadioButton2")->isChecked());
}

// A screen reader sets the text through the accessible value or the editable text; neither is an
// edit of the widget's own, and the monitor must start with what the box shows all the same.
TEST(FormWindowTest, AThresholdSetThroughTheAccessibilityInterfaceReachesTheForm) {
  ShownWindow shown;
  QAccessibleInterface* umin = QAccessible::queryAccessibleInterface(shown.Child("Umin"));
  ASSERT_NE(umin, nullptr);

  umin->setText(QAccessible::Value, "11000");
  EXPECT_EQ(shown.form.Umin.Text(), "11000");

  ASSERT_NE(umin->editableTextInterface(), nullptr);
  umin->editableTextInterface()->replaceText(0, 5, "12500");
  EXPECT_EQ(shown.form.Umin.Text(), "12500");

  QTest::mouseClick(shown.Child("Button2"), Qt::LeftButton);
  EXPECT_EQ(shown.Child<QLabel>("Umindisp")->text(), "12500");
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// While the UI thread waits in a pause it runs hand-overs but no event loop: what they change is
// painted before they return, or the window shows an old reading until the pause ends.
TEST(FormWindowTest, ControlsAMonitorWritesToArePaintedAsTheyChange) {
  ShownWindow shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  for (const char* name : {"current", "Label5", "timeleft", "Button2"}) {
    SCOPED_TRACE(name);
    PaintCounter counter;
    shown.Child(name)->installEventFilter(&counter);
    shown.form.FindControl(name)->SetText("12345");
    EXPECT_GE(counter.paints, 1);
  }
}

// Runs the event loop until nothing is left for it, so that a count starts from a quiet window.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A monitor hands each cycle's reading over, changed or not: a label whose text stays is neither
// painted nor measured again, and a changed one once per hand-over.
TEST(FormWindowTest, AMonitorsUnchangedTextPaintsNothing) {
  ShownWindow shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  for (const char* name : {"current", "Label5", "timeleft"}) {
    SCOPED_TRACE(name);
    shown.form.FindControl(name)->SetText("12345");
    Settle();
    PaintCounter counter;
    shown.Child(name)->installEventFilter(&counter);
    shown.form.FindControl(name)->SetText("12345");
    Settle();
    EXPECT_EQ(counter.paints, 0);
  }
}

// Served by the event loop, a hand-over's changes are painted when it goes back to the loop,
// all in the same turn: each changed label once.
TEST(FormWindowTest, AHandOverFromTheEventLoopPaintsEachChangedLabelOnceAfterIt) {
  ShownWindow shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  Settle();
  PaintCounter current;
  PaintCounter timeleft;
  shown.Child("current")->installEventFilter(&current);
  shown.Child("timeleft")->installEventFilter(&timeleft);
  QtUiThread ui;
  int painted_in_hand_over = -1;
  std::atomic<bool> returned{false};
  std::thread monitor([&] {
    ui.HandOver([&] {
      shown.form.FindControl("current")->SetText("11999");
      shown.form.FindControl("timeleft")->SetText("1:02:03");
      painted_in_hand_over = current.paints + timeleft.paints;
    });
    returned = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!returned && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!returned) ui.Shutdown();  // lets the monitor go
  monitor.join();
  Settle();
  ui.Shutdown();

  ASSERT_TRUE(returned);
  EXPECT_EQ(painted_in_hand_over, 0);
  EXPECT_EQ(current.paints, 1);
  EXPECT_EQ(timeleft.paints, 1);
  EXPECT_EQ(shown.Child<QLabel>("current")->text(), "11999");
  EXPECT_EQ(shown.Child<QLabel>("timeleft")->text(), "1:02:03");
}

}  // namespace
}  // namespace cellwarden::ui

int main(int argc, char** argv) {
  // The window's widgets without a display; the font database is the system's all the same.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return cellwarden::testing::RunAllTestsUnderSkipPolicy();
}
