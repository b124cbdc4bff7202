#include "RadioButton.h"

namespace platform {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {}

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

void RadioButton::setCheckedState(bool checked)
{
    if (checked || !autoExclusive()) {
        setChecked(checked);
        return;
    }
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

} // namespace platform
