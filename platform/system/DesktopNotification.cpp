#include "platform/system/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform {

bool notifyDesktop(const QString& title, const QString& body, const QString& icon)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as markup: a file name must stay text.
    notify << QStringLiteral("Lettrix! 2000") << 0U << icon << title << body.toHtmlEscaped()
           << QStringList() << QVariantMap() << -1;
    // Sent as a call that expects no reply: the notification service is never waited for.
    if (!bus.send(notify))
        return false;
    // The bus itself answers this at once, and only after it has read the call before it, so
    // the program may end then without losing the notification.
    bus.call(QDBusMessage::createMethodCall(
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
             QDBus::Block, 2000);
    return true;
}

} // namespace platform
