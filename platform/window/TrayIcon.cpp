#include "platform/window/TrayIcon.h"

#include "platform/window/ErrorBox.h"
#include "platform/window/TrayPresence.h"
#include "platform/window/WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace platform {

bool trayAvailable()
{
    return notificationAreaAvailable();
}

TrayIcon::TrayIcon(QObject* owner) : Component(owner), tray_(new QSystemTrayIcon(this))
{
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
    connect(new TrayPresence(this), &TrayPresence::changed, this, &TrayIcon::trayChanged);
}

void TrayIcon::trayChanged(bool available)
{
    if (available)
        showWhenReady();
    else if (active_ && !icon_.isNull() && OnTrayLost)
        runHandled([this] { OnTrayLost(this); });
}

void TrayIcon::setActive(bool active)
{
    active_ = active;
    showWhenReady();
}

void TrayIcon::setIcon(const QIcon& icon)
{
    icon_ = icon;
    tray_->setIcon(icon);
    showWhenReady();
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
    // Qt opens the context menu at the cursor on a right click by itself.
    tray_->setContextMenu(menu);
}

bool TrayIcon::iconShown() const
{
    return tray_->isVisible();
}

void TrayIcon::showWhenReady()
{
    // Qt's X tray, looked for on Wayland, only complains there; a D-Bus tray serves where the
    // desktop has one.
    const bool possible = windowsPlaceThemselves() || trayAvailable();
    tray_->setVisible(active_ && !icon_.isNull() && possible);
}

void TrayIcon::activated(int reason)
{
    // Context opens the menu and DoubleClick follows a Trigger already reported.
    if (reason != QSystemTrayIcon::Trigger || !OnClick)
        return;
    // Reported as the release it stands for: the left button is no longer held.
    const ShiftState shift = shiftStateOf(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton);
    const QPoint at = QCursor::pos();
    runHandled([&] { OnClick(this, MouseButton::mbLeft, shift, at.x(), at.y()); });
}

} // namespace platform
