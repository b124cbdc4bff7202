/*
 * Keeps the focus policies of sibling auto-exclusive radio buttons in step with their checked
 * state: a toggle of one recomputes the tab stops of the whole group.
 */
#include "platform/window/RadioButton.h"

#include <algorithm>

namespace platform {

RadioButton::RadioButton(QWidget* parent) : RadioButton(QString(), parent) {}

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this, &RadioButton::followCheckedTabStop);
}

void RadioButton::setCheckedState(bool checked)
{
    if (checked || !autoExclusive()) {
        setChecked(checked);
        return;
    }
    // Qt will not uncheck the checked button of an exclusive group, so exclusivity is lifted
    // around the call.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
    // The toggled signal above arrived while autoExclusive was off, where this slot returns at
    // once, so it runs again now.
    followCheckedTabStop();
}

void RadioButton::followCheckedTabStop()
{
    if (!autoExclusive() || !parentWidget())
        return;
    QList<RadioButton*> group =
        parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly);
    group.removeIf([](const RadioButton* button) { return !button->autoExclusive(); });
    const bool anyChecked = std::any_of(
        group.begin(), group.end(), [](const RadioButton* button) { return button->isChecked(); });
    for (RadioButton* button : group) {
        const bool stop = !anyChecked || button->isChecked();
        const int policy =
            stop ? button->focusPolicy() | Qt::TabFocus : button->focusPolicy() & ~Qt::TabFocus;
        button->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

} // namespace platform
