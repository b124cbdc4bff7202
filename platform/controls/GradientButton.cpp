/*
 * Paints a gradient button and turns mouse, keyboard and assistive input into its events. A left
 * press sets pressed_, which lasts until the release, while down_ follows the cursor and decides
 * how the button looks. Both the mouse and click() end in notify(OnClick), which does nothing when
 * no handler is set.
 */
#include "platform/controls/GradientButton.h"

#include "platform/controls/AccessibleControls.h"
#include "platform/controls/FocusFrame.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Gradient.h"
#include "platform/window/Colors.h"
#include "platform/window/ErrorBox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

GradientButton::GradientButton(QWidget* parent)
    : MouseSurface(parent), lightColor_(clBtnHighlight()), shadowColor_(clBtnShadow()),
      fontColor_(clWindowText())
{
    installAccessibleControls();
    // Focus comes by the Tab key only; a mouse click does not move it here.
    setFocusPolicy(Qt::TabFocus);
}

void GradientButton::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
    // The caption can serve as the accessible name, so tools are told of the change.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void GradientButton::setLightColor(const QColor& color)
{
    lightColor_ = color;
    update();
}

void GradientButton::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
    update();
}

void GradientButton::setLayout(ButtonLayout layout)
{
    layout_ = layout;
    update();
}

void GradientButton::setSpacing(int pixels)
{
    spacing_ = pixels;
    update();
}

void GradientButton::setFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    // As many bands as there are columns inside the frame gives each column its own colour.
    paintGradient(painter, inside,
                  {lightColor_, shadowColor_, inside.width(), GradientStyle::gstHorizontal});
    if (down_)
        paintFrame(painter, rect(), cl3DDkShadow(), clBtnHighlight());
    else
        paintFrame(painter, rect(), clBtnHighlight(), cl3DDkShadow());

    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    QRect text = inside;
    switch (layout_) {
    case ButtonLayout::blGlyphRight:
        flags |= Qt::AlignLeft;
        // Only the edge the caption is aligned to moves in by the spacing; the opposite edge stays
        // at the frame.
        text.setLeft(inside.left() + spacing_);
        break;
    case ButtonLayout::blGlyphLeft:
        flags |= Qt::AlignRight;
        text.setRight(inside.right() - spacing_);
        break;
    case ButtonLayout::blGlyphTop:
    case ButtonLayout::blGlyphBottom:
        flags |= Qt::AlignHCenter;
        break;
    }
    // A pressed caption moves with the sunken face.
    if (down_)
        text.translate(1, 1);
    painter.setFont(font());
    painter.setPen(fontColor_);
    painter.drawText(text, flags, caption_);
    // Drawn last because it inverts what is already there, caption included.
    if (hasFocus())
        paintFocusFrame(painter, inside.adjusted(2, 2, -2, -2));
}

void GradientButton::notify(const NotifyEvent& handler)
{
    if (handler)
        runHandled([&] { handler(this); });
}

void GradientButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Qt still delivers enter and leave to a disabled widget.
    if (isEnabled())
        notify(OnMouseEnter);
}

void GradientButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (isEnabled())
        notify(OnMouseLeave);
}

void GradientButton::setDown(bool down)
{
    // Moves arrive in a stream during a drag; only a real change schedules a repaint.
    if (down == down_)
        return;
    down_ = down;
    update();
}

void GradientButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons do not press the face, but they still reach the base class below.
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        setDown(true);
    }
    MouseSurface::mousePressEvent(event);
}

void GradientButton::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the widget while the button is held, even outside it. Dragging off
    // raises the face and dragging back sinks it again, with pressed_ unchanged.
    if (pressed_)
        setDown(rect().contains(event->position().toPoint()));
    MouseSurface::mouseMoveEvent(event);
}

void GradientButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Decided before pressed_ is cleared below. The release position itself is tested, so letting
    // go outside cancels the click.
    const bool click = event->button() == Qt::LeftButton && pressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        setDown(false);
    }
    // The base class handles the release before OnClick is raised, and by then the button is
    // already up, so a click handler sees isDown() as false.
    MouseSurface::mouseReleaseEvent(event);
    if (click)
        notify(OnClick);
}

void GradientButton::click()
{
    // Key presses and assistive tools come through here without the press and release states, so
    // the face does not sink.
    if (isEnabled())
        notify(OnClick);
}

void GradientButton::keyPressEvent(QKeyEvent* event)
{
    // Keys that do not click go to QWidget, which leaves them unaccepted so that the parent can
    // have them.
    if (clicksFocusedControl(*event))
        click();
    else
        QWidget::keyPressEvent(event);
}

} // namespace platform
