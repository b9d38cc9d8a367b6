// SPDX-License-Identifier: MIT
#include "ui/form/application_title.h"

#include <gtest/gtest.h>

namespace cellwarden::ui {
namespace {

TEST(ApplicationTitleTest, IsTheFileNameUpToItsFirstDotWithTheFirstLetterAloneAsItStands) {
  EXPECT_EQ(ApplicationTitle("Cellwarden.exe"), "Cellwarden");
  EXPECT_EQ(ApplicationTitle("CELLWARDEN.EXE"), "Cellwarden");
  EXPECT_EQ(ApplicationTitle("C:\\Tools.d\\CellWarden.v2.exe"), "Cellwarden");
  EXPECT_EQ(ApplicationTitle("/home/ann/build.linux/cellwarden"), "cellwarden");
  EXPECT_EQ(ApplicationTitle("X"), "X");
  EXPECT_EQ(ApplicationTitle(".hidden"), "");
}

}  // namespace
}  // namespace cellwarden::ui
