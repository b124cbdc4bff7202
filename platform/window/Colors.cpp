#include "platform/window/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {
// As 8-bit RGB, like every colour a widget paints, so colours compare equal to painted pixels.
QColor paletteColor(QPalette::ColorRole role)
{
    return QColor(QGuiApplication::palette().color(QPalette::Active, role).rgb());
}
} // namespace

QColor clBtnFace()
{
    return paletteColor(QPalette::Button);
}

QColor clBtnHighlight()
{
    return paletteColor(QPalette::Light);
}

QColor clBtnShadow()
{
    return paletteColor(QPalette::Dark);
}

QColor cl3DDkShadow()
{
    return paletteColor(QPalette::Shadow);
}

QColor clWindowText()
{
    return paletteColor(QPalette::WindowText);
}

} // namespace platform
