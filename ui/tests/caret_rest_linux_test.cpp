// SPDX-License-Identifier: MIT
#include "ui/window/caret_rest_linux.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

namespace cellwarden::ui {
namespace {

// Dark pixels inside an empty line edit: only its caret can make them.
int CaretPixels(QLineEdit& edit) {
  const QImage image = edit.grab().toImage();
  int dark = 0;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return dark;
}

// An empty line edit with the focus, in an active window, so its caret blinks.
struct CaretRestTest : ::testing::Test {
  CaretRestTest() {
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&edit));
  }
  QLineEdit edit;
};

TEST_F(CaretRestTest, AtRestTheCaretStaysShownAndInputStartsTheBlinkingAgain) {
  const int blinking = QGuiApplication::styleHints()->cursorFlashTime();
  ASSERT_GT(blinking, 0) << "the platform's caret blinks to begin with";
  CaretRest rest(std::chrono::hours(1));
  EXPECT_FALSE(rest.Resting());

  rest.Rest();
  EXPECT_TRUE(rest.Resting());
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
  EXPECT_GT(CaretPixels(edit), 0) << "a caret that stops blinking must stop in sight";

  QTest::keyClick(&edit, Qt::Key_5);
  EXPECT_FALSE(rest.Resting());
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blinking);

  rest.Rest();
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blinking);
}

TEST_F(CaretRestTest, TheDesktopsBlinkingComesBackWhenTheProgramLetsGo) {
  const int blinking = QGuiApplication::styleHints()->cursorFlashTime();
  {
    CaretRest rest(std::chrono::hours(1));
    rest.Rest();
  }
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blinking);
}

TEST_F(CaretRestTest, TheIdleTimerRestsTheCaretByItself) {
  CaretRest rest(std::chrono::milliseconds(1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rest.Resting(); }));
}

}  // namespace
}  // namespace cellwarden::ui
