#pragma once

#include <QString>

class QWidget;

namespace platform {

// The application's title: the caption of its message boxes. Kept apart from Qt's display
// name, which Qt would append to every window title.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// A session's end (SIGINT, SIGTERM, SIGHUP, or the session manager's request to commit data)
// closes the window as its close box does, but waits for nobody: the boxes that are open close
// and errors go to standard error (see reportErrorsUnattended). Call once, after the
// application object exists.
void closeAtSessionEnd(QWidget* window);

// Maps the design's Windows faces onto installed metric-compatible free faces.
void installFontSubstitutes();

} // namespace platform
