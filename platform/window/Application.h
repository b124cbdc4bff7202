#pragma once

#include <QString>

namespace platform {

// The application's title: the caption of its message boxes. Kept apart from Qt's display
// name, which Qt would append to every window title.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// Maps the design's Windows faces onto installed metric-compatible free faces.
void installFontSubstitutes();

} // namespace platform
