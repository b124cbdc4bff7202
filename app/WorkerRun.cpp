#include "app/WorkerRun.h"

#include "app/TracedRun.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace app {
namespace {

// The window is told of the progress at most once this long, as a screen shows no more; the
// work of drawing it would only slow the run down.
constexpr auto kShowInterval = std::chrono::milliseconds(20);

// The first count of files done at which the whole percent done is higher than at done.
std::size_t nextPercentStep(std::size_t done, std::size_t files)
{
    const std::size_t percent = done * 100 / files;
    return ((percent + 1) * files + 99) / 100;
}

} // namespace

void runOnWorker(const std::function<void(const conversion::RunHooks&)>& run,
                 const std::function<bool()>& shouldStop, const RunProgress& progress)
{
    QEventLoop loop;
    // Goes before the loop, and with it whatever the worker posted that is still waiting.
    QObject receiver;
    const auto post = [&receiver](std::function<void()> call) {
        QMetaObject::invokeMethod(&receiver, std::move(call), Qt::QueuedConnection);
    };
    // Set where the loop ended before the run did: the application is quitting.
    std::atomic<bool> abandoned{false};
    const std::function<bool()> stop = [&] { return abandoned.load() || shouldStop(); };

    std::size_t files = 0;
    std::size_t nextShown = 0;
    auto nextShownTime = std::chrono::steady_clock::time_point::min();
    std::atomic<std::size_t> done{0};
    conversion::RunHooks hooks;
    hooks.starting = [&](std::size_t count) {
        files = count;
        nextShown = count == 0 ? 0 : nextPercentStep(0, count);
        post([&progress, count] { progress.starting(count); });
    };
    hooks.afterFile = [&](std::size_t count) {
        done.store(count, std::memory_order_relaxed);
        if (count < nextShown)
            return;
        nextShown = nextPercentStep(count, files);
        const auto now = std::chrono::steady_clock::now();
        if (now < nextShownTime && count < files)
            return;
        nextShownTime = now + kShowInterval;
        post([&progress, count] { progress.progressed(count); });
    };
    hooks.shouldStop = stop;

    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            runWithTraceLines(run, hooks);
        } catch (...) {
            failure = std::current_exception();
        }
        post([&loop] { loop.quit(); });
    });
    loop.exec();
    abandoned = true;
    worker.join();
    progress.progressed(done.load());
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace app
