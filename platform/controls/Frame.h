#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// Draws a one-pixel frame just inside the rectangle: `topLeft` along the top and left edges,
// `bottomRight` along the bottom and right edges (which own the two far corners).
void paintFrame(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight);

} // namespace platform
