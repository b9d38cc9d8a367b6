#include <gmock/gmock.h>

#include "testing/skip_policy.h"

// The main of every test program that links cellwarden_testing and brings none of its own. It
// is the only symbol of this object, so the linker takes it from the library exactly when the
// program lacks a main, and before GoogleTest's own gtest_main, which comes later in the link.
int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  return cellwarden::testing::RunAllTestsUnderSkipPolicy();
}
