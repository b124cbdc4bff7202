/*
 * Keeps a progress value within its bounds and paints it as a bar with a percentage. The setters
 * note the percentage before they change anything and pass it to percentMayHaveChanged, which
 * reports to assistive tools only if it differs afterwards. Painting, text and reports share
 * PercentDone, so they agree.
 */
#include "platform/controls/Gauge.h"

#include "platform/controls/AccessibleControls.h"
#include "platform/controls/Frame.h"
#include "platform/system/Exception.h"
#include "platform/window/Colors.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace platform {

int gaugePercent(int minValue, int maxValue, int progress)
{
    // An empty range would otherwise divide by zero.
    if (maxValue == minValue)
        return 0;
    // Widened first, since the difference of two ints, and 100 times it, can overflow an int. From
    // -50 to 150 with progress 0, done is 50, range is 200 and the result is 25.
    const long long done = static_cast<long long>(progress) - minValue;
    const long long range = static_cast<long long>(maxValue) - minValue;
    return static_cast<int>(100 * done / range);
}

Gauge::Gauge(QWidget* parent) : QWidget(parent), backColor_(clWhite), foreColor_(clBlack)
{
    installAccessibleControls();
}

namespace {
Exception outOfRange(long long low, long long high)
{
    return Exception(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
}
} // namespace

void Gauge::setMinValue(int value)
{
    if (value == minValue_)
        return;
    // Checked before any change, so a refused bound leaves the gauge as it was. An equal bound is
    // allowed and gives an empty range.
    if (value > maxValue_)
        throw outOfRange(std::numeric_limits<int>::min(), maxValue_);
    const int before = PercentDone();
    minValue_ = value;
    // Progress may not fall below the new minimum; with progress 10, a minimum of 20 moves it to
    // 20.
    progress_ = std::max(progress_, value);
    repaint();
    percentMayHaveChanged(before);
}

void Gauge::setMaxValue(int value)
{
    if (value == maxValue_)
        return;
    if (value < minValue_)
        throw outOfRange(minValue_, std::numeric_limits<int>::max());
    const int before = PercentDone();
    maxValue_ = value;
    progress_ = std::min(progress_, value);
    repaint();
    percentMayHaveChanged(before);
}

void Gauge::setProgress(int value)
{
    const int before = PercentDone();
    progress_ = std::clamp(value, minValue_, maxValue_);
    // Steps within the same whole percentage cost no redraw: with a range of 0 to 1000, going from
    // 250 to 259 stays at 25.
    if (PercentDone() != before)
        repaint();
    percentMayHaveChanged(before);
}

void Gauge::percentMayHaveChanged(int before)
{
    if (PercentDone() == before)
        return;
    QAccessibleValueChangeEvent changed(this, PercentDone());
    QAccessible::updateAccessibility(&changed);
}

QString Gauge::text() const
{
    return QString::number(PercentDone()) + QLatin1Char('%');
}

void Gauge::setBackColor(const QColor& color)
{
    backColor_ = color;
    update();
}

void Gauge::setForeColor(const QColor& color)
{
    foreColor_ = color;
    update();
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, rect(), clWindowText(), clWindowText());
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    // A gauge 102 pixels wide has 100 inside the border, so 25 percent gives a bar of 25 and a
    // rest of 75.
    const QRect bar(inside.topLeft(), QSize(inside.width() * PercentDone() / 100, inside.height()));
    const QRect rest(bar.left() + bar.width(), inside.top(), inside.width() - bar.width(),
                     inside.height());
    painter.fillRect(bar, foreColor_);
    painter.fillRect(rest, backColor_);
    painter.setFont(font());
    // The same centred text is drawn twice, each time clipped to one area, so a letter across the
    // bar's end changes colour exactly there.
    for (const auto& [area, ink] : {std::pair{bar, backColor_}, std::pair{rest, foreColor_}}) {
        painter.setClipRect(area);
        painter.setPen(ink);
        painter.drawText(inside, Qt::AlignCenter, text());
    }
}

} // namespace platform
