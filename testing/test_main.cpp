// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "testing/skip_policy.h"

// The main of every test program that brings none of its own; the build puts it in the place of
// GoogleTest's gtest_main (cmake/tests.cmake). It is the only symbol of this object, so the
// linker takes it from the library exactly when the program lacks a main.
int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  return cellwarden::testing::RunAllTestsUnderSkipPolicy();
}
