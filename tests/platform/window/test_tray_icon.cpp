/*
 * Checks that TrayIcon shows its native QSystemTrayIcon exactly while it is active and has an
 * icon, and that it passes on left clicks alone. The tests fetch the native object from among the
 * children and emit its signals in place of a user's clicks. Either condition can change first, so
 * they are switched in several orders.
 */
#include "platform/window/TrayIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A filled pixmap is enough to make an icon that is not null; the picture itself does not matter.
QIcon someIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::green);
    return QIcon(pixmap);
}

QSystemTrayIcon* nativeOf(TrayIcon& tray)
{
    // Works as long as the native icon is a child of the component, and gives null when there is
    // none.
    return tray.findChild<QSystemTrayIcon*>();
}

} // namespace

TEST(TrayIcon, IsInTheTrayExactlyWhileActiveWithAnIcon)
{
    QObject owner;
    TrayIcon tray(&owner);
    EXPECT_TRUE(tray.Active());
    EXPECT_FALSE(tray.iconShown()) << "no icon yet";
    tray.loaded();
    EXPECT_FALSE(tray.iconShown());

    tray.setIcon(someIcon());
    EXPECT_TRUE(tray.iconShown()) << "an active component given an icon puts it in";
    tray.setActive(false);
    EXPECT_FALSE(tray.iconShown());
    tray.setIcon(someIcon());
    EXPECT_FALSE(tray.iconShown()) << "an icon alone does not make it active";
    tray.setActive(true);
    EXPECT_TRUE(tray.iconShown());
    // A null icon takes it out of the tray, and asking for active again does not bring it back.
    tray.setIcon(QIcon());
    EXPECT_FALSE(tray.iconShown());
    tray.setActive(true);
    EXPECT_FALSE(tray.iconShown());
    EXPECT_TRUE(nativeOf(tray)->toolTip().isEmpty());
}

TEST(TrayIcon, LeftClickRaisesOnClickWhileMenuAndDoubleClickRaiseNothing)
{
    QObject owner;
    TrayIcon tray(&owner);
    QMenu menu;
    menu.addAction("Exit Module");
    tray.setPopupMenu(&menu);
    EXPECT_EQ(tray.PopupMenu(), &menu);
    EXPECT_EQ(nativeOf(tray)->contextMenu(), &menu);

    int clicks = 0;
    tray.OnClick = [&](QObject* sender, MouseButton button, ShiftState shift, int, int) {
        EXPECT_EQ(sender, &tray);
        EXPECT_EQ(button, MouseButton::mbLeft);
        // The pressed button comes as its own argument and is not repeated in the shift state.
        EXPECT_EQ(shift & ssLeft, 0u);
        ++clicks;
    };
    emit nativeOf(tray)->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(clicks, 0);
    emit nativeOf(tray)->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicks, 1);
    emit nativeOf(tray)->activated(QSystemTrayIcon::DoubleClick);
    emit nativeOf(tray)->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(clicks, 1);
}

TEST(TrayIcon, LeavesTheTrayWhenDestroyed)
{
    QObject owner;
    auto* tray = new TrayIcon(&owner);
    tray->setIcon(someIcon());
    // QPointer becomes null when its object dies, so the check after the delete touches no freed
    // memory.
    QPointer<QSystemTrayIcon> native = nativeOf(*tray);
    ASSERT_TRUE(native->isVisible());
    // Deleting the component by hand also takes it off its owner's list of children, so the owner
    // does not delete it again.
    delete tray;
    EXPECT_TRUE(native.isNull());
}
