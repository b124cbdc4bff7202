#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>

#include <utility>

namespace platform {

// Gives an accessible control one action (Press, Toggle), listed while the control is enabled,
// that clicks it. The click comes from the event loop, as a mouse click does, so that the
// control's handler runs as it does then: it may close the window.
template <class Control, class Base = QAccessibleWidget> class ClickAction : public Base {
public:
    template <class... BaseArguments>
    explicit ClickAction(QString action, BaseArguments&&... base)
        : Base(std::forward<BaseArguments>(base)...), action_(std::move(action))
    {
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (this->widget()->isEnabled())
            names << action_;
        return names + Base::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == action_)
            QMetaObject::invokeMethod(static_cast<Control*>(this->widget()), &Control::click,
                                      Qt::QueuedConnection);
        else
            Base::doAction(action);
    }

private:
    QString action_;
};

// Adds a maker of accessible interfaces the first time it is given; later calls change nothing.
// Each layer's controls hand theirs over as they are created, so assistive tools see them
// whichever program or test builds them.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// Lets assistive tools see a form as a window (a frame) named by its caption.
void installAccessibleWindows();

} // namespace platform
