#pragma once

#include "platform/window/Component.h"
#include "platform/window/Events.h"

#include <QIcon>

class QMenu;
class QSystemTrayIcon;

namespace platform {

// Whether the desktop has a notification area to put an icon in.
bool trayAvailable();

// An icon in the notification area. It is there exactly while Active is true and Icon is not
// empty, so making it active or giving an active one an icon puts it in, and it leaves when the
// component is destroyed. A left click raises OnClick; a right click opens PopupMenu at the
// cursor and raises nothing; a double click adds nothing to the click of its first press. The
// icon has no tooltip.
class TrayIcon : public Component {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* owner);

    // Button is mbLeft, Shift the keys and buttons held, X and Y the cursor on the screen.
    MouseEvent OnClick;
    // The notification area went away while the icon was to be in it. Should one come back, the
    // icon goes into it again while it is still to be there.
    NotifyEvent OnTrayLost;

    bool Active() const { return active_; }
    void setActive(bool active);

    QIcon Icon() const { return icon_; }
    void setIcon(const QIcon& icon);

    QMenu* PopupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu);

    // Whether the icon is in the notification area (as far as the desktop lets it be).
    bool iconShown() const;

private:
    void showWhenReady();
    void activated(int reason);
    void trayChanged(bool available);

    QSystemTrayIcon* tray_;
    bool active_ = true;
    QIcon icon_;
    QMenu* popupMenu_ = nullptr;
};

} // namespace platform
