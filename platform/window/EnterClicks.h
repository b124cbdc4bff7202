#pragma once

class QAbstractButton;

namespace platform {

// Enter and keypad Enter on the focused button click it, as Space does; Qt's own push buttons
// do that only in dialogs, where it also changes how they are drawn.
void clickOnEnter(QAbstractButton* button);

} // namespace platform
