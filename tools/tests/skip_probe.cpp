// SPDX-License-Identifier: MIT
// A test program with one test that passes and one that skips, for the tests of the exit codes
// that cellwarden_testing's main gives CTest.
#include <gtest/gtest.h>

TEST(SkipProbe, Passes) { SUCCEED(); }

TEST(SkipProbe, Skips) { GTEST_SKIP() << "probe-tool is missing"; }
