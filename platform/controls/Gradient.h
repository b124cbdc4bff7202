#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// gstVertical runs from top to bottom, gstHorizontal from left to right.
enum class GradientStyle { gstVertical, gstHorizontal };

// A linear gradient drawn as a number of equal bands of solid colour.
struct GradientFill {
    QColor StartColor{0, 0, 0};
    QColor EndColor{0, 0, 0};
    int Bands = 1; // fewer than one counts as one
    GradientStyle Style = GradientStyle::gstVertical;
};

// Colour of band k (0-based) of the gradient: each of red, green and blue is
// start + (end - start) * k / (Bands - 1), the division truncating toward zero, so the first
// band has the start colour and the last the end colour. A single band has the start colour.
QColor bandColor(const GradientFill& fill, int k);

// First pixel of band k of `bands` along a run of `length` pixels: k * length / bands, rounded
// down. Band k covers [bandStart(k), bandStart(k + 1)); when there are more bands than pixels,
// the bands that get no pixel are not drawn.
int bandStart(int k, int bands, int length);

// Fills the rectangle with the gradient, band 0 at its top (vertical) or left (horizontal).
void paintGradient(QPainter& painter, const QRect& rect, const GradientFill& fill);

} // namespace platform
