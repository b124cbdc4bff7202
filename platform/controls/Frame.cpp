/*
 * Draws a two-coloured frame as four one-pixel strips.
 */
#include "platform/controls/Frame.h"

#include <QPainter>

namespace platform {

void paintFrame(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight)
{
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // One pixel short, leaving the top-right corner to the right edge; the left strip likewise
    // stops above the bottom-left corner.
    painter.fillRect(QRect(l, t, rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(l, t, 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(l, b, rect.width(), 1), bottomRight);
    painter.fillRect(QRect(r, t, 1, rect.height()), bottomRight);
}

} // namespace platform
