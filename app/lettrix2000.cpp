#include "app/casemain.h"
#include "platform/window/Application.h"
#include "platform/window/ErrorBox.h"
#include "resources/Resources.h"
#include "settings/Placement.h"
#include "trace/TraceIntf.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    const TraceClientScope traceClient;
    // The program takes no arguments, so none of them may change it through Qt's own options
    // (-reverse, -style, ...): Qt sees the program's name alone.
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, qtArgv);
    platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
    resources::initResources();
    application.setWindowIcon(QIcon(QStringLiteral(":/lettrix2000.png")));
    platform::installFontSubstitutes();
    TForm1 window;
    platform::closeAtSessionEnd(&window);
    window.show();
    const int status = application.exec();
    // At a session's end nobody may have seen that the settings could not be saved.
    if (status == 0 && platform::reportingUnattended() && !window.options->SavedSinceRestore())
        return 1;
    return status;
}
