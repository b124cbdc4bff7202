#include "app/WorkerRun.h"
#include "platform/system/Exception.h"
#include "tests/support/Folder.h"
#include "trace/TraceIntf.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits on the worker for something that only the window's thread can make true.
template <class Condition> bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    return true;
}

// Runs a call on the window's thread, from the worker.
void postToWindow(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// A run of its own in place of the engine, and the trace client finding no viewer.
class WorkerRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", temp.at("runtime").c_str());
        qputenv("TRACE_VIEWER_USER_CONFIG", temp.at("client.ini").c_str());
        qputenv("TRACE_VIEWER_SYSTEM_CONFIG", temp.at("viewer.ini").c_str());
        trace.emplace();
        progress.starting = [this](std::size_t files) {
            EXPECT_EQ(std::this_thread::get_id(), window);
            shown.push_back(files);
        };
        progress.progressed = [this](std::size_t done) {
            EXPECT_EQ(std::this_thread::get_id(), window);
            shown.push_back(done);
        };
    }

    const testsupport::TemporaryFolder temp{"worker-run"};
    std::optional<TraceClientScope> trace;
    const std::thread::id window = std::this_thread::get_id();
    app::RunProgress progress;
    // What the window's thread was told: the count of files, then the counts done.
    std::vector<std::size_t> shown;
};

TEST_F(WorkerRunTest, TheFilesGoOnTheWorkerWhileTheWindowsThreadHandlesItsEvents)
{
    constexpr std::size_t kFiles = 200;
    std::vector<std::size_t> handled;
    bool others = false;
    std::atomic<bool> windowAnswered{false};
    bool answeredWithAFileInHand = false;
    const auto run = [&](const conversion::RunHooks& hooks) {
        hooks.starting(kFiles);
        for (std::size_t i = 0; i < kFiles && !hooks.shouldStop(); ++i) {
            hooks.beforeFile(temp.at("F" + std::to_string(i)));
            others = others || std::this_thread::get_id() == window;
            handled.push_back(i);
            if (i == kFiles / 2) {
                postToWindow([&] { windowAnswered = true; });
                answeredWithAFileInHand = waitFor([&] { return windowAnswered.load(); });
            }
            hooks.afterFile(i + 1);
        }
    };
    app::runOnWorker(
        run, [] { return false; }, progress);
    EXPECT_FALSE(others) << "a file went on the window's thread";
    EXPECT_TRUE(answeredWithAFileInHand);
    EXPECT_EQ(handled.size(), kFiles);
    // Told now and then: the count, at most each percent, the end; never once a file.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), kFiles);
    EXPECT_EQ(shown.back(), kFiles);
    EXPECT_TRUE(std::is_sorted(shown.begin() + 1, shown.end()));
    EXPECT_LE(shown.size(), 1 + 100 + 1u);
}

// A close asked for on the window's thread while a file is in hand: that file is finished, the
// next is not begun.
TEST_F(WorkerRunTest, AStopAskedOnTheWindowsThreadEndsTheRunAfterTheFileInHand)
{
    std::atomic<bool> closed{false};
    std::size_t finished = 0;
    const auto run = [&](const conversion::RunHooks& hooks) {
        hooks.starting(10);
        for (std::size_t i = 0; i < 10 && !hooks.shouldStop(); ++i) {
            if (i == 3) {
                postToWindow([&] { closed = true; });
                EXPECT_TRUE(waitFor([&] { return hooks.shouldStop(); }));
            }
            finished = i + 1;
            hooks.afterFile(i + 1);
        }
    };
    app::runOnWorker(
        run, [&] { return closed.load(); }, progress);
    EXPECT_EQ(finished, 4u);
    EXPECT_EQ(shown.back(), 4u);
}

TEST_F(WorkerRunTest, AnErrorThatEndsTheRunIsRaisedOnTheWindowsThreadAfterItsProgress)
{
    const auto run = [&](const conversion::RunHooks& hooks) {
        hooks.starting(4);
        hooks.afterFile(1);
        hooks.afterFile(2);
        throw platform::Exception(QStringLiteral("the journal could not be written"));
    };
    try {
        app::runOnWorker(
            run, [] { return false; }, progress);
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("the journal could not be written"));
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), 4u);
    EXPECT_EQ(shown.back(), 2u);
}

} // namespace
