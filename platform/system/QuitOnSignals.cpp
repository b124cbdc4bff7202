#include "platform/system/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing to do on failure: a byte already waiting runs the action all the same.
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

} // namespace

void onTerminationSignals(std::function<void()> action)
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [action = std::move(action)] {
        // Emptied, so that one signal runs the action once.
        char bytes[64];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        action();
    });
    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &handler, nullptr);
}

void quitOnTerminationSignals()
{
    onTerminationSignals([] { QCoreApplication::quit(); });
}

} // namespace platform
