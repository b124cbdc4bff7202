/*
 * Swallows input through an event filter on the application, which sees events before their
 * receivers do.
 */
#include "platform/window/InputBlocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace platform {

InputBlocker::InputBlocker(std::vector<QWidget*> widgets) : widgets_(std::move(widgets))
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (!event->isInputEvent() || !watched->isWidgetType())
        return false;
    const auto* target = static_cast<QWidget*>(watched);
    // isAncestorOf is false for the widget itself, hence the comparison. The listed widgets must
    // outlive this object, as their pointers are followed here.
    return std::any_of(widgets_.begin(), widgets_.end(), [target](const QWidget* blocked) {
        return blocked == target || blocked->isAncestorOf(target);
    });
}

} // namespace platform
