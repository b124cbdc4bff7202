#include "platform/window/Events.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

ShiftState shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    ShiftState shift = 0;
    if (keys & Qt::ShiftModifier)
        shift |= ssShift;
    if (keys & Qt::AltModifier)
        shift |= ssAlt;
    if (keys & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

ShiftState shiftStateOf(const QMouseEvent& event)
{
    ShiftState shift = shiftStateOf(event.modifiers(), event.buttons());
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
    default:
        return MouseButton::mbLeft;
    }
}

namespace {
// True when the point lies on the receiver itself or on a disabled child, whose input the
// receiver takes as its own.
bool onReceiverItself(QWidget* receiver, const QPoint& at)
{
    const QWidget* child = receiver->childAt(at);
    return child == nullptr || !child->isEnabled();
}
} // namespace

bool dispatchMouse(MouseEvents& handlers, QWidget* receiver, QMouseEvent& event)
{
    // From the cursor's place on the screen and where the window is now, not where the X
    // server saw it when the event was made: a window being dragged has often been moved
    // since, and the event's own position would count that move twice.
    const QPoint at = receiver->mapFromGlobal(event.globalPosition()).toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        handlers.captured = onReceiverItself(receiver, at);
        if (!handlers.captured) {
            event.ignore();
            return true;
        }
        if (handlers.OnMouseDown)
            handlers.OnMouseDown(receiver, buttonOf(event), shiftStateOf(event), at.x(), at.y());
        return true;
    case QEvent::MouseMove:
        if (event.buttons() != Qt::NoButton && !handlers.captured) {
            event.ignore();
            return true;
        }
        if (handlers.OnMouseMove)
            handlers.OnMouseMove(receiver, shiftStateOf(event), at.x(), at.y());
        return true;
    case QEvent::MouseButtonRelease:
        if (!handlers.captured) {
            event.ignore();
            return true;
        }
        if (event.buttons() == Qt::NoButton)
            handlers.captured = false;
        if (handlers.OnMouseUp)
            handlers.OnMouseUp(receiver, buttonOf(event), shiftStateOf(event), at.x(), at.y());
        return true;
    default:
        return false;
    }
}

bool clicksFocusedControl(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace platform
