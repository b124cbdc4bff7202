#include "platform/system/PathChangeWatch.h"
#include "tests/support/Folder.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The watch's waiting thread tells of a change within the same millisecond count, so that a look
// with nothing new need not read the queue; after each change it waits on the queue again.
// With a new count the look reads the queue itself, whatever that thread does.

constexpr std::uint64_t kSameMillisecond = 1000;

bool toldWithin(platform::PathChangeWatch& watch, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!watch.changedSinceLastLook(kSameMillisecond))
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    return true;
}

TEST(PathChangeWatchTest, TheWaitingThreadTellsOfEveryChangeWithinTheSameMillisecond)
{
    const testsupport::TemporaryFolder folder("path-watch");
    platform::PathChangeWatch watch({{folder.at("missing/main.sock")}, {folder.at("viewer.ini")}});
    EXPECT_TRUE(watch.changedSinceLastLook(kSameMillisecond)) << "the first look";
    const std::function<void()> changes[] = {
        [&] { folder.makeFolder("missing"); },
        [&] { folder.makeFile("missing/main.sock"); },
        [&] { testsupport::writeFile(folder.at("viewer.ini"), "[Viewer]\n"); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(toldWithin(watch, std::chrono::seconds(10)));
        EXPECT_FALSE(watch.changedSinceLastLook(kSameMillisecond));
    }
    // Names that lead to none of the paths are no change.
    folder.makeFile("other.txt");
    folder.makeFile("missing/other.sock");
    EXPECT_FALSE(watch.changedSinceLastLook(kSameMillisecond + 1));
    EXPECT_FALSE(watch.changedSinceLastLook(kSameMillisecond + 2));
}

TEST(PathChangeWatchTest, ALookInANewMillisecondTellsOfAChangeAtOnce)
{
    const testsupport::TemporaryFolder folder("path-watch");
    platform::PathChangeWatch watch({{folder.at("main.sock")}});
    std::uint64_t now = kSameMillisecond;
    watch.changedSinceLastLook(now);
    for (int round = 0; round < 20; ++round) {
        EXPECT_FALSE(watch.changedSinceLastLook(++now));
        if (round % 2 == 0)
            folder.makeFile("main.sock");
        else
            std::remove(folder.at("main.sock").c_str());
        EXPECT_TRUE(watch.changedSinceLastLook(++now)) << round;
    }
}

} // namespace
