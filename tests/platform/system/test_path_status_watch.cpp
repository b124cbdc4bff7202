/*
 * Drives one watch over four paths through a table of changes. The test passes in the millisecond
 * count itself, so it decides when a look falls in a new millisecond and need not wait for the
 * clock.
 */
#include "platform/system/PathStatusWatch.h"
#include "tests/support/Folder.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct Change {
    const char* what;
    std::function<void(const testsupport::TemporaryFolder&)> make;
};

// Each change is told at the first look in a later millisecond, and once only; a look in the
// same millisecond tells of nothing.
TEST(PathStatusWatchTest, TellsOfEachChangeAtTheNextMillisecond)
{
    const testsupport::TemporaryFolder folder("path-status");
    folder.makeFolder("sockets");
    testsupport::writeFile(folder.at("viewer.ini"), "[Viewer]\n");
    // An existing folder, a file not yet made in it, an existing file, and a file whose folder is
    // missing too.
    platform::PathStatusWatch watch({folder.at("sockets"), folder.at("sockets/main.sock"),
                                     folder.at("viewer.ini"), folder.at("missing/main.sock")});
    std::uint64_t now = 1000;
    EXPECT_TRUE(watch.changedSinceLastLook(now)) << "the first look";
    // The order matters: "removed" needs the socket file that "made" leaves behind.
    const Change changes[] = {
        {"made", [](const auto& f) { f.makeFile("sockets/main.sock"); }},
        {"removed", [](const auto& f) { std::remove(f.at("sockets/main.sock").c_str()); }},
        {"folder's mode", [](const auto& f) { chmod(f.at("sockets").c_str(), 0700); }},
        {"written, same size",
         [](const auto& f) {
             testsupport::writeFile(f.at("viewer.ini"), "[VIEWER]\n");
             // Size stays at 9 bytes, so the modification time is set to one second after the
             // epoch: it differs even if both writes got the same stamp.
             const timespec times[] = {{0, UTIME_OMIT}, {1, 0}};
             utimensat(AT_FDCWD, f.at("viewer.ini").c_str(), times, 0);
         }},
        {"replaced by a rename",
         [](const auto& f) {
             testsupport::writeFile(f.at("new.ini"), "[VIEWER]\n");
             std::rename(f.at("new.ini").c_str(), f.at("viewer.ini").c_str());
         }},
        {"made under a folder made", [](const auto& f) {
             f.makeFolder("missing");
             f.makeFile("missing/main.sock");
         }}};
    // The count goes up by two per change: the first is looked for at 1000, told at 1001 and quiet
    // at 1002, where the next begins.
    for (const Change& change : changes) {
        change.make(folder);
        EXPECT_FALSE(watch.changedSinceLastLook(now)) << change.what;
        EXPECT_TRUE(watch.changedSinceLastLook(++now)) << change.what;
        EXPECT_FALSE(watch.changedSinceLastLook(++now)) << change.what;
    }
    // Names that lead to none of the paths are no change.
    folder.makeFile("other.txt");
    // This alters the modification time of the watched folder "sockets", which must not count,
    // though a change of its mode does.
    folder.makeFile("sockets/other.sock");
    EXPECT_FALSE(watch.changedSinceLastLook(++now));
}

} // namespace
