/*
 * Splits a rectangle into solid bands whose colours step from start to end. paintGradient takes
 * each band's edges from bandStart and its colour from bandColor, both computed from the band's
 * index alone, so rounding errors do not add up.
 */
#include "platform/controls/Gradient.h"

#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
int bandCount(const GradientFill& fill)
{
    return std::max(1, fill.Bands);
}

int channelAt(int start, int end, int k, int last)
{
    // From 0 to 255 over three bands the middle one is 127; from 255 to 0 it is 128, as the
    // negative step also truncates toward zero.
    return start + (end - start) * k / last;
}
} // namespace

QColor bandColor(const GradientFill& fill, int k)
{
    // The count is at least one, so last is never negative; zero is caught before it becomes a
    // divisor.
    const int last = bandCount(fill) - 1;
    if (last == 0)
        return fill.StartColor;
    const QColor& s = fill.StartColor;
    const QColor& e = fill.EndColor;
    return QColor(channelAt(s.red(), e.red(), k, last), channelAt(s.green(), e.green(), k, last),
                  channelAt(s.blue(), e.blue(), k, last));
}

int bandStart(int k, int bands, int length)
{
    // Ten pixels in three bands start at 0, 3 and 6 and end at 10. The product is widened so that
    // it cannot overflow an int.
    return static_cast<int>(static_cast<long long>(k) * length / std::max(1, bands));
}

void paintGradient(QPainter& painter, const QRect& rect, const GradientFill& fill)
{
    const int bands = bandCount(fill);
    const bool vertical = fill.Style == GradientStyle::gstVertical;
    const int length = vertical ? rect.height() : rect.width();
    for (int k = 0; k < bands; ++k) {
        const int from = bandStart(k, bands, length);
        const int to = bandStart(k + 1, bands, length);
        // Five bands over three pixels have edges 0, 0, 1, 1, 2, 3, so bands 0 and 2 are empty.
        if (to == from)
            continue;
        const QRect band = vertical
                               ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                               : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        painter.fillRect(band, bandColor(fill, k));
    }
}

} // namespace platform
