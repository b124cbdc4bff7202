/*
 * Measures the primary screen through Qt, unless a provider has been set, which then answers
 * instead.
 */
#include "platform/window/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {
namespace {
ScreenMetricsProvider& provider()
{
    static ScreenMetricsProvider instance;
    return instance;
}
} // namespace

ScreenMetrics primaryScreen()
{
    if (provider())
        return provider()();
    ScreenMetrics metrics;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the defaults stand: 0 by 0 pixels, 96 per inch, an empty desktop.
    if (!screen)
        return metrics;
    // Qt's size is device-independent: 1280x720 at ratio 1.5 gives 1920x1080.
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    metrics.width = pixels.width();
    metrics.height = pixels.height();
    metrics.pixelsPerInch = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    metrics.desktop = screen->virtualGeometry();
    return metrics;
}

void setScreenMetricsProvider(ScreenMetricsProvider p)
{
    provider() = std::move(p);
}

} // namespace platform
