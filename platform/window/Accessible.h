#pragma once

#include <QAccessible>

namespace platform {

// Adds a maker of accessible interfaces the first time it is given; later calls change nothing.
// Each layer's controls hand theirs over as they are created, so assistive tools see them
// whichever program or test builds them.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// Lets assistive tools see a form as a window (a frame) named by its caption.
void installAccessibleWindows();

} // namespace platform
