/*
 * Passes mouse events to dispatchMouse inside runHandled, so that a std::exception from a handler
 * does not reach Qt's event loop.
 */
#include "platform/window/MouseSurface.h"

#include "platform/window/ErrorBox.h"

#include <QMouseEvent>

namespace platform {

MouseSurface::MouseSurface(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void MouseSurface::forward(QMouseEvent& event)
{
    runHandled([&] { dispatchMouse(mouse, this, event); });
}

// Double clicks come here too, through QWidget's default handler.
void MouseSurface::mousePressEvent(QMouseEvent* event)
{
    forward(*event);
}

void MouseSurface::mouseMoveEvent(QMouseEvent* event)
{
    forward(*event);
}

void MouseSurface::mouseReleaseEvent(QMouseEvent* event)
{
    forward(*event);
}

} // namespace platform
