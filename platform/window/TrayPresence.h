#pragma once

#include <QObject>

namespace platform {

// Whether the notification area that Qt's tray icons use is there: a StatusNotifierItem watcher
// with its host where one was there when Qt first looked (Qt keeps to D-Bus from then on), an X
// system tray otherwise.
bool notificationAreaAvailable();

// Follows whether the desktop has a notification area for the icon: an X system tray, or a
// StatusNotifierItem watcher with its host on the session bus, whichever Qt's tray icon uses.
// Says so each time that changes: a tray that goes away or comes back, as panels do when they
// crash or are restarted.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    explicit TrayPresence(QObject* parent);

    bool available() const { return available_; }

signals:
    void changed(bool available);

private slots:
    void recheck();

private:
    void watchStatusNotifierWatcher();

    bool available_;
};

} // namespace platform
