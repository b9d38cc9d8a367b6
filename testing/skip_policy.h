// SPDX-License-Identifier: MIT
#pragma once

namespace cellwarden::testing {

// Runs the tests GoogleTest was told to run and turns the outcome into the exit code that CTest
// reads: 0 when every test ran and passed; 1 when one failed or the filter matched none; 77
// (CTest: Skipped) when some skipped and none failed. Under CI=true a skip is a failure: there
// every tool, device, service and locale a test needs must be present, and the skips' reasons
// name what was missing. Call it after InitGoogleTest (or InitGoogleMock).
int RunAllTestsUnderSkipPolicy();

}  // namespace cellwarden::testing
