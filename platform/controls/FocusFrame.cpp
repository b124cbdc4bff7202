/*
 * Computes the dots of a focus frame and inverts them on the painter. Each pixel must be listed
 * only once, because a second inversion would undo the first.
 */
#include "platform/controls/FocusFrame.h"

#include <QPainter>

namespace platform {

std::vector<QPoint> focusFramePixels(const QRect& rect)
{
    std::vector<QPoint> pixels;
    if (rect.isEmpty())
        return pixels;
    // Counting from the rectangle's own corner keeps the pattern the same wherever it lies. A 4 by
    // 3 rectangle at (0, 0) gives (0,0), (0,2), (2,0), (2,2) and (3,1).
    const auto dotted = [&rect](int x, int y) {
        return (x - rect.left() + y - rect.top()) % 2 == 0;
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        if (dotted(x, rect.top()))
            pixels.emplace_back(x, rect.top());
        // In a rectangle one pixel high the bottom row is the top row, already listed.
        if (rect.bottom() != rect.top() && dotted(x, rect.bottom()))
            pixels.emplace_back(x, rect.bottom());
    }
    // The corners belong to the rows above, so the sides leave them out.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        if (dotted(rect.left(), y))
            pixels.emplace_back(rect.left(), y);
        if (rect.right() != rect.left() && dotted(rect.right(), y))
            pixels.emplace_back(rect.right(), y);
    }
    return pixels;
}

void paintFocusFrame(QPainter& painter, const QRect& rect)
{
    const std::vector<QPoint> pixels = focusFramePixels(rect);
    painter.save();
    // XOR with white flips every colour bit, so drawing the same frame again restores the
    // background.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    painter.restore();
}

} // namespace platform
