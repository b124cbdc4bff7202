/*
 * Finds the smallest change of scroll offset that brings the start of a row into view.
 */
#include "browse/SidewaysScroll.h"

#include <algorithm>

namespace browse {

int offsetShowingRowStart(int offset, int rowLeft, int rowWidth, int viewWidth)
{
    // Capped at the view's width, so for a wider row the last return comes out as rowLeft.
    const int shown = std::clamp(rowWidth, 0, std::max(viewWidth, 0));
    if (rowLeft >= offset && rowLeft + shown <= offset + viewWidth)
        return offset;
    if (rowLeft < offset)
        return rowLeft;
    return rowLeft + shown - viewWidth;
}

} // namespace browse
