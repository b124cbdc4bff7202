/*
 * Runs the GoogleTest tests, reporting skips through the exit status.
 */
#include "tests/support/SkippedExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::exitStatusAfterTests(RUN_ALL_TESTS());
}
