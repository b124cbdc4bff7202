#pragma once

#include <QRadioButton>

namespace platform {

// A radio button whose state the settings component reads and writes by the name "Checked".
// Setting it true clears the other radio buttons of the same parent, as a click does;
// setting it false only clears this one, even when it is the checked one, so every button of
// the group can end up unchecked. (Qt's own setChecked(false) refuses that.)
// Tab enters the group at its checked button, the group's one tab stop; while none is checked,
// Tab stops at the first it reaches.
class RadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setCheckedState)
public:
    explicit RadioButton(QWidget* parent = nullptr);
    RadioButton(const QString& caption, QWidget* parent = nullptr);

    void setCheckedState(bool checked);

private:
    void followCheckedTabStop();
};

} // namespace platform
