#pragma once

namespace platform {

// Lets assistive tools see the painted controls as what they stand for: the gradient button
// as a push button, the gauge as a progress bar, the filled label as a label and the gradient
// panel as a panel. Every control calls it as it is created; it acts once.
void installAccessibleControls();

} // namespace platform
