#pragma once

#include <functional>

namespace platform {

// The primary screen as the settings file records it.
struct ScreenMetrics {
    int width = 0;          // pixels
    int height = 0;         // pixels
    int pixelsPerInch = 96; // logical resolution, rounded
};

ScreenMetrics primaryScreen();

// Tests stand in a screen of their choosing; pass nothing to go back to the real one.
using ScreenMetricsProvider = std::function<ScreenMetrics()>;
void setScreenMetricsProvider(ScreenMetricsProvider provider);

} // namespace platform
