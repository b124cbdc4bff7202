#pragma once

#include <QString>

namespace platform {

// Shows a notification on the desktop through the session bus's notification service
// (org.freedesktop.Notifications), as plain text, and waits for no answer. False where there is
// no session bus to take it. Needs the application object.
bool notifyDesktop(const QString& title, const QString& body, const QString& icon);

} // namespace platform
