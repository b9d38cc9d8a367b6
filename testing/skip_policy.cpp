// SPDX-License-Identifier: MIT
#include "testing/skip_policy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cellwarden::testing {
namespace {

constexpr int kSkipped = 77;

bool RunsInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// GoogleTest prints each skip as it comes; the summary repeats why, where CTest shows the end.
void ReportSkips(const ::testing::UnitTest& unit) {
  for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
    const ::testing::TestSuite& tests = *unit.GetTestSuite(suite);
    for (int i = 0; i < tests.total_test_count(); ++i) {
      const ::testing::TestInfo& test = *tests.GetTestInfo(i);
      if (!test.should_run() || !test.result()->Skipped()) continue;
      std::string reason;
      for (int part = 0; part < test.result()->total_part_count(); ++part) {
        const ::testing::TestPartResult& result = test.result()->GetTestPartResult(part);
        if (result.skipped()) reason += result.message();
      }
      std::fprintf(stderr, "skipped: %s.%s: %s\n", test.test_suite_name(), test.name(),
                   reason.empty() ? "(no reason given)" : reason.c_str());
    }
  }
}

}  // namespace

int RunAllTestsUnderSkipPolicy() {
  const int status = RUN_ALL_TESTS();
  // Listing the tests (CTest's discovery) runs none.
  if (GTEST_FLAG_GET(list_tests)) return status;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (status != 0 || unit.failed_test_count() > 0) return 1;
  if (unit.test_to_run_count() == 0) {
    std::fprintf(stderr, "no test ran: the filter \"%s\" matches none\n",
                 GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  if (unit.skipped_test_count() == 0) return 0;
  ReportSkips(unit);
  if (RunsInCi()) {
    std::fprintf(stderr, "FAILED: %d tests skipped under CI=true, where nothing may be missing\n",
                 unit.skipped_test_count());
    return 1;
  }
  return kSkipped;
}

}  // namespace cellwarden::testing
