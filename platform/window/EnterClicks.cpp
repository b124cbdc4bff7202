/*
 * Makes Return and Enter click a button, through an event filter that the button owns and that
 * therefore goes with it.
 */
#include "platform/window/EnterClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace platform {

namespace {

class EnterClicks : public QObject {
public:
    explicit EnterClicks(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // A held key clicks once; its repeats are still swallowed below, so they do not reach the
        // button or its parents.
        if (!key->isAutoRepeat())
            button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void clickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

} // namespace platform
