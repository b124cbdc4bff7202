/*
 * Checks the words that renameFailureReason gives for an errno value.
 */
#include "conversion/RunFailures.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using namespace conversion;

TEST(RunFailures, TellsTheReasonInPlainWords)
{
    // The wanted name appears only in the EEXIST text. The EIO text starts with a small letter,
    // unlike glibc's own, because it follows a colon in the summary.
    const std::pair<int, const char*> cases[] = {
        {EEXIST, "a file named a.txt already exists"},
        {EACCES, "permission denied"},
        {EPERM, "permission denied"},
        {EROFS, "the volume is read-only"},
        {ENOENT, "the file is gone"},
        {ENOTCONN, "the volume is gone"},
        {ENAMETOOLONG, "the new name is too long"},
        // Any other: the system's own words.
        {EIO, "input/output error"},
    };
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(renameFailureReason(error, "a.txt"), reason) << error;
}

} // namespace
