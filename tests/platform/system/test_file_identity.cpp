#include "platform/system/FileIdentity.h"
#include "platform/system/OpenFolder.h"
#include "tests/support/Folder.h"

#include <gtest/gtest.h>

namespace {

// A run's files are told from later ones by their birth after its start; the volumes stamp a
// birth a clock tick (a few ms) late, so a file made at once after the start could seem older.
// After the wait none can.
TEST(FileIdentity, AFileMadeAfterTheWaitIsBornAfterTheTimeWaitedFor)
{
    testsupport::TemporaryFolder scratch;
    const auto folder = platform::openFolder(scratch.path());
    ASSERT_TRUE(folder);
    for (int file = 0; file < 5; ++file) {
        const std::string name = "made " + std::to_string(file);
        const std::int64_t start = platform::timeNow();
        platform::waitTillBornAfter(start);
        scratch.makeFile(name);
        platform::FileIdentity identity;
        ASSERT_TRUE(platform::lookAtFile(folder->get(), name, identity));
        if (identity.born == 0)
            GTEST_SKIP() << "this volume keeps no birth time";
        EXPECT_GT(identity.born, start) << name;
    }
}

} // namespace
