#pragma once

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <ostream>

// What the widget paints, on a transparent image of its size, without any window background.
inline QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pixels within `tolerance` of the colour in each channel; antialiased text has few exact ones.
inline int countNear(const QImage& image, const QRect& area, const QColor& color,
                     int tolerance = 70)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) <= tolerance &&
                 std::abs(c.green() - color.green()) <= tolerance &&
                 std::abs(c.blue() - color.blue()) <= tolerance;
        }
    return n;
}

// Colours in test messages as #rrggbb.
inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name().toStdString();
}
