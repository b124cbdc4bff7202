/*
 * Recognises Wayland by the prefix of Qt's platform name, so "wayland-egl" counts as well, and any
 * other name counts as able to place windows. Ask only once the application object exists.
 */
#include "platform/window/WindowSystem.h"

#include <QGuiApplication>

#include <cstdio>

namespace platform {

bool windowsPlaceThemselves()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void reportWindowSystemLimits()
{
    static bool reported = false;
    if (reported || windowsPlaceThemselves())
        return;
    reported = true;
    std::fputs("lettrix2000: on Wayland the window can neither place itself, nor learn where it "
               "is, nor stay on top; the stored placement is kept as it was read\n",
               stderr);
}

} // namespace platform
