#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// The exit status that ctest reads as "skipped" (SKIP_RETURN_CODE in cmake/LettrixTest.cmake).
constexpr int kSkippedExitStatus = 77;

// RUN_ALL_TESTS's result, but skipped where every test that ran passed and some skipped
// themselves, so that a run says what it did not check. A failure stays a failure.
inline int exitStatusAfterTests(int result)
{
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    return result == 0 && tests.skipped_test_count() > 0 ? kSkippedExitStatus : result;
}

} // namespace testsupport
