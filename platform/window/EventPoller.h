#pragma once

#include <chrono>

namespace platform {

// Keeps the windows alive while a long job runs in their thread: poll() lets the event loop
// handle what has come in (the window manager's pings, repaints, moves, clicks), though at most
// once an interval, so that calling it for every small step costs a clock read.
class EventPoller {
public:
    explicit EventPoller(std::chrono::milliseconds interval = std::chrono::milliseconds(20));

    void poll();

private:
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point next_;
};

} // namespace platform
