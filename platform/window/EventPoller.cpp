/*
 * Runs pending Qt events from inside a long job, at a limited rate.
 */
#include "platform/window/EventPoller.h"

#include <QCoreApplication>

namespace platform {

EventPoller::EventPoller(std::chrono::milliseconds interval)
    : interval_(interval), next_(std::chrono::steady_clock::now() + interval)
{
}

void EventPoller::poll()
{
    if (std::chrono::steady_clock::now() < next_)
        return;
    QCoreApplication::processEvents();
    // Counted from the end of processing, so slow handlers use up none of the interval.
    next_ = std::chrono::steady_clock::now() + interval_;
}

} // namespace platform
