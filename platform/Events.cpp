/*
 * Translates Qt mouse events into calls on a set of handlers. dispatchMouse picks the handler by
 * event type, while buttonOf and shiftStateOf work out its arguments from the event alone, so
 * nothing is remembered between events.
 */
#include "Events.h"

#include <QMouseEvent>

namespace platform {

ShiftState shiftStateOf(const QMouseEvent& event)
{
    ShiftState shift = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        shift |= ssShift;
    if (keys & Qt::AltModifier)
        shift |= ssAlt;
    if (keys & Qt::ControlModifier)
        shift |= ssCtrl;
    // buttons() holds the state after the event: a press includes the button just pressed, a
    // release no longer includes the one just let go.
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    if (event.type() == QEvent::MouseButtonDblClick)
        shift |= ssDouble;
    return shift;
}

MouseButton buttonOf(const QMouseEvent& event)
{
    switch (event.button()) {
    case Qt::RightButton:
        return MouseButton::mbRight;
    case Qt::MiddleButton:
        return MouseButton::mbMiddle;
    // Any other button, such as a side button, is reported as the left one.
    default:
        return MouseButton::mbLeft;
    }
}

bool dispatchMouse(const MouseEvents& handlers, QObject* sender, const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this type instead of a press, so it must
    // reach OnMouseDown too.
    case QEvent::MouseButtonDblClick:
        if (handlers.OnMouseDown)
            handlers.OnMouseDown(sender, buttonOf(event), shiftStateOf(event), at.x(), at.y());
        // The event counts as handled even when no handler is set.
        return true;
    case QEvent::MouseMove:
        if (handlers.OnMouseMove)
            handlers.OnMouseMove(sender, shiftStateOf(event), at.x(), at.y());
        return true;
    case QEvent::MouseButtonRelease:
        if (handlers.OnMouseUp)
            handlers.OnMouseUp(sender, buttonOf(event), shiftStateOf(event), at.x(), at.y());
        return true;
    default:
        return false;
    }
}

} // namespace platform
