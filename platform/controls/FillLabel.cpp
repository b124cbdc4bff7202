/*
 * Paints a caption as letter outlines filled from an image of the gradient. The setters only store
 * a value and schedule a repaint; textPath then builds the turned outline afresh from the current
 * font, caption, angle and position.
 */
#include "platform/controls/FillLabel.h"

#include "platform/controls/AccessibleControls.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace platform {

FillLabel::FillLabel(QWidget* parent) : MouseSurface(parent)
{
    installAccessibleControls();
    // Whatever lies behind the label shows between its letters.
    setAutoFillBackground(false);
}

void FillLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
    // The caption can serve as the accessible name, so tools are told that it changed.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void FillLabel::setAngle(int degrees)
{
    angle_ = degrees;
    update();
}

void FillLabel::setPosX(int x)
{
    posX_ = x;
    update();
}

void FillLabel::setPosY(int y)
{
    posY_ = y;
    update();
}

void FillLabel::setFill(const GradientFill& fill)
{
    fill_ = fill;
    update();
}

QPainterPath FillLabel::textPath() const
{
    QPainterPath line;
    // addText places the baseline, so the ascent is added to bring the top of the line to y 0.
    line.addText(QPointF(0, QFontMetricsF(font()).ascent()), font(), caption_);
    QTransform turn;
    turn.translate(posX_, posY_);
    // The rotation applies to the points before the translation, so the text turns about its own
    // top-left corner. Qt turns clockwise for positive angles, hence the minus sign.
    turn.rotate(-angle_);
    return turn.map(line);
}

void FillLabel::paintEvent(QPaintEvent*)
{
    if (caption_.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // The bands are laid out over the label once and the letters cut out of them.
    QImage bands(size(), QImage::Format_RGB32);
    {
        QPainter bandPainter(&bands);
        // A new QImage is uninitialised; the bands tile its whole rectangle and leave no pixel
        // unset.
        paintGradient(bandPainter, bands.rect(), fill_);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(bands));
    painter.drawPath(textPath());
}

} // namespace platform
