/*
 * Holds application-wide settings: the title, the closing of a window at the session's end, and
 * the fonts used for missing faces. Signals and the session manager both lead to the same close
 * step.
 */
#include "platform/window/Application.h"

#include "platform/system/QuitOnSignals.h"
#include "platform/window/ErrorBox.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QStringList>
#include <QWidget>

namespace platform {
namespace {
QString& title()
{
    // Built at first use, so it does not depend on the order in which static objects are set up.
    static QString instance;
    return instance;
}
} // namespace

void setApplicationTitle(const QString& text)
{
    title() = text;
}

QString applicationTitle()
{
    return title();
}

void closeAtSessionEnd(QWidget* window)
{
    // Becomes null once the window is destroyed, so a later signal closes nothing.
    const QPointer<QWidget> target(window);
    const auto close = [target] {
        // Has to come before the close, which may itself raise errors.
        reportErrorsUnattended();
        if (target)
            target->close();
    };
    onTerminationSignals(close);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, window,
                     [close](QSessionManager&) { close(); });
}

void installFontSubstitutes()
{
    const auto substitute = [](const char* face, const char* first, const char* second) {
        QFont::insertSubstitutions(
            QString::fromLatin1(face),
            QStringList{QString::fromLatin1(first), QString::fromLatin1(second)});
    };
    substitute("MS Sans Serif", "Liberation Sans", "DejaVu Sans");
    substitute("Small Fonts", "DejaVu Sans", "Liberation Sans");
    substitute("Times New Roman", "Liberation Serif", "DejaVu Serif");
}

} // namespace platform
