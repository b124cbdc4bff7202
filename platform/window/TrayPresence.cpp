/*
 * Answers whether tray icons have somewhere to go and reports each change of that answer. One of
 * two sources, the D-Bus watcher or the X tray, is picked at the first query and kept for the
 * whole run. Events from both sources lead to the same recheck, which asks again instead of
 * trusting the event.
 */
#include "platform/window/TrayPresence.h"

#include "platform/window/X11Events.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace platform {
namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

bool statusNotifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcherService))
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Waits at most 1000 ms, blocking the caller. A timeout or an error reply counts as no host,
    // and the argument list is checked before front() because that needs an element.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

// Qt decides once, the first time it looks, as the program's first look here does.
bool usesStatusNotifier()
{
    // The static keeps the first answer, so a host that registers later does not switch an X tray
    // run over to D-Bus.
    static const bool uses = statusNotifierHostRegistered();
    return uses;
}
} // namespace

bool notificationAreaAvailable()
{
    return usesStatusNotifier() ? statusNotifierHostRegistered()
                                : QSystemTrayIcon::isSystemTrayAvailable();
}

TrayPresence::TrayPresence(QObject* parent)
    : QObject(parent), available_(notificationAreaAvailable())
{
    x11::watchSystemTray(this, [this] { recheck(); });
    watchStatusNotifierWatcher();
}

// The watcher may leave the bus or lose its host (the panel that shows the items) and come back.
void TrayPresence::watchStatusNotifierWatcher()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(watcherService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayPresence::recheck);
    // The slot is named by string, so recheck must stay a declared slot.
    for (const char* host : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(watcherService, watcherPath, watcherService, QString::fromLatin1(host), this,
                    SLOT(recheck()));
}

void TrayPresence::recheck()
{
    const bool now = notificationAreaAvailable();
    // One restart can raise several events; those that leave the answer as it was emit nothing.
    if (now == available_)
        return;
    available_ = now;
    emit changed(now);
}

} // namespace platform
