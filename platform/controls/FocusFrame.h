#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

namespace platform {

// The pixels of a focus frame: every other pixel along the rectangle's edge, starting at its
// top-left corner, each pixel once.
std::vector<QPoint> focusFramePixels(const QRect& rect);

// Draws the dotted focus frame by inverting those pixels, so it shows on any background.
void paintFocusFrame(QPainter& painter, const QRect& rect);

} // namespace platform
