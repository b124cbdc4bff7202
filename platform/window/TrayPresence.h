#pragma once

#include <QObject>

namespace platform {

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
