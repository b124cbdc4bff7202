#pragma once

#include <Qt>

#include <functional>

class QKeyEvent;
class QObject;
class QMouseEvent;
class QWidget;

namespace platform {

// Mouse buttons and modifier keys as the program's handlers see them.
enum class MouseButton { mbLeft, mbRight, mbMiddle };

enum ShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using ShiftState = unsigned;

enum class CloseAction { caNone, caHide, caFree, caMinimize };

using NotifyEvent = std::function<void(QObject* sender)>;
using MouseEvent =
    std::function<void(QObject* sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(QObject* sender, ShiftState shift, int x, int y)>;
using CloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;
using CloseEvent = std::function<void(QObject* sender, CloseAction& action)>;

// The mouse events every drag surface and button offers.
struct MouseEvents {
    MouseEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
    MouseEvent OnMouseUp;
    // A press on the control itself captures the mouse until the release; moves with a
    // button held reach the control only while it holds the capture.
    bool captured = false;
};

// Modifier keys and buttons held, as one shift state.
ShiftState shiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

// Buttons held and modifier keys of a Qt mouse event, as one shift state.
ShiftState shiftStateOf(const QMouseEvent& event);

// The button that a press or release is about; mbLeft for anything else.
MouseButton buttonOf(const QMouseEvent& event);

// Forwards a press, move or release to the matching handler, with the position relative to
// the receiver. Input that Qt hands on from a child the receiver lies under (a button, a list,
// the gauge) is not the receiver's own, so it is ignored and starts nothing there; input that a
// disabled child passes on is. Returns false when the event is not a mouse event.
bool dispatchMouse(MouseEvents& handlers, QWidget* receiver, QMouseEvent& event);

// Space, Return or Enter, pressed and not repeated: the keys that click a focused button.
bool clicksFocusedControl(const QKeyEvent& event);

} // namespace platform
