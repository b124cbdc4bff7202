#pragma once

#include <QRect>

#include <functional>

namespace platform {

// The primary screen as the settings file records it.
struct ScreenMetrics {
    int width = 0;          // pixels
    int height = 0;         // pixels
    int pixelsPerInch = 96; // logical resolution, rounded
    QRect desktop;          // all screens together, in the coordinates windows are placed in
};

ScreenMetrics primaryScreen();

// Tests stand in a screen of their choosing; pass nothing to go back to the real one.
using ScreenMetricsProvider = std::function<ScreenMetrics()>;
void setScreenMetricsProvider(ScreenMetricsProvider provider);

} // namespace platform
