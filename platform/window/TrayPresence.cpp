#include "platform/window/TrayPresence.h"

#include "platform/window/X11Events.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

namespace platform {
namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
} // namespace

TrayPresence::TrayPresence(QObject* parent)
    : QObject(parent), available_(QSystemTrayIcon::isSystemTrayAvailable())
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
    for (const char* host : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
                    QString::fromLatin1(host), this, SLOT(recheck()));
}

void TrayPresence::recheck()
{
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now == available_)
        return;
    available_ = now;
    emit changed(now);
}

} // namespace platform
