/*
 * Paints a panel in layers, each over the one before: background, frame, caption, then focus
 * frame. The setters store a value and ask for a repaint with update(), which Qt merges, so
 * several changes in a row usually cost one paint. The focus frame depends on two things: how the
 * last focus arrived, remembered by focusInEvent, and whether the panel holds the focus when it is
 * painted.
 */
#include "platform/controls/GradientPanel.h"

#include "platform/controls/AccessibleControls.h"
#include "platform/controls/FocusFrame.h"
#include "platform/controls/Frame.h"
#include "platform/window/Colors.h"

#include <QFocusEvent>
#include <QPainter>

namespace platform {

GradientPanel::GradientPanel(QWidget* parent)
    : MouseSurface(parent), color_(clBtnFace()), fontColor_(clWindowText())
{
    installAccessibleControls();
}

void GradientPanel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void GradientPanel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void GradientPanel::setFillMode(PanelFill mode)
{
    fillMode_ = mode;
    update();
}

void GradientPanel::setGradient(const GradientFill& gradient)
{
    gradient_ = gradient;
    update();
}

void GradientPanel::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void GradientPanel::setBevel(BevelMode bevel)
{
    bevel_ = bevel;
    update();
}

void GradientPanel::setFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (fillMode_ == PanelFill::tmGradient)
        paintGradient(painter, rect(), gradient_);
    else
        painter.fillRect(rect(), color_);
    if (bevel_ == BevelMode::bmStandard)
        paintFrame(painter, rect(), clBtnShadow(), clBtnHighlight());
    if (!caption_.isEmpty()) {
        // The caption keeps one pixel clear of the frame on all four sides: the inset is 2 with
        // bmStandard and 1 with bmCustom.
        const int inset = bevelWidth() + 1;
        painter.setPen(fontColor_);
        painter.setFont(font());
        painter.drawText(rect().adjusted(inset, inset, -inset, -inset), int(alignment_), caption_);
    }
    // keyboardFocus_ is not cleared when the focus leaves, so hasFocus() is what hides the frame
    // then. The kept flag lets it reappear when the window becomes active again.
    if (keyboardFocus_ && hasFocus())
        paintFocusFrame(painter, rect().adjusted(2, 2, -2, -2));
}

void GradientPanel::focusInEvent(QFocusEvent* event)
{
    // Focus given back with the window keeps the frame as it was; any other way decides anew.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        keyboardFocus_ =
            event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

} // namespace platform
