#include "platform/system/StopSignals.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t caught = 0;

void remember(int signal)
{
    if (caught == 0)
        caught = signal;
}

} // namespace

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = remember;
    sigemptyset(&action.sa_mask);
    // Calls in hand go on, so a rename is never cut; a second signal finds the default again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stopSignal()
{
    return caught;
}

} // namespace platform
