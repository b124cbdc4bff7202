#pragma once

#include "platform/window/Events.h"

#include <QWidget>

namespace platform {

// A widget whose presses, moves and releases reach the handlers in `mouse`; an error in a
// handler goes to the error box. A control that reacts to the mouse itself does so in its own
// override and then hands the event on to this one.
class MouseSurface : public QWidget {
    Q_OBJECT
public:
    explicit MouseSurface(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    MouseEvents mouse;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void forward(QMouseEvent& event);
};

} // namespace platform
