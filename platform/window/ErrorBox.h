#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace platform {

// The text the error box shows: the message, with a full stop added when its last character
// sorts after the full stop.
QString errorBoxText(const QString& message);

// Shows the standard error box: captioned with the application's name, error icon, OK. Details,
// where given, are the box's own details area: text of any length that can be read and copied.
void showErrorBox(const QString& message, const QString& details = {});

// Shows the error that left a handler; the program goes on.
void showException(const std::exception& error);

// Runs a handler and shows any error that leaves it.
void runHandled(const std::function<void()>& handler);

// From a session's end on nobody is there to click OK: errors go to standard error instead of
// a box, and the dialogs that are open close (an open error box's text goes there too).
void reportErrorsUnattended();
bool reportingUnattended();

// Tests replace the modal box with a recorder, which gets the box's text without its details;
// pass nothing to restore the real box.
using ErrorBoxSink = std::function<void(const QString& caption, const QString& text)>;
void setErrorBoxSink(ErrorBoxSink sink);

} // namespace platform
