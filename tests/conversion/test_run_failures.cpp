#include "conversion/RunFailures.h"
#include "tests/support/ShownNames.h"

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

// Each name is one item of the box: none adds a line, a header or a file of its own.
TEST(RunFailures, ShowEachNameAsOneItem)
{
    RunFailures failures;
    QString lines;
    for (const testsupport::ShownNameRow& row : testsupport::namesThatCouldBreakText()) {
        failures.add(row.name, row.name, EEXIST);
        lines += u'\n' + row.shown + QStringLiteral(": a file named ") + row.shown +
                 QStringLiteral(" already exists");
    }
    EXPECT_EQ(failures.summary(), QStringLiteral("4 files kept their names:") + lines);
    EXPECT_EQ(failures.details(), QStringLiteral("4 files kept their names:") + lines + u'\n');
}

} // namespace
