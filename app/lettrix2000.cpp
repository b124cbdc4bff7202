#include "casemain.h"
#include "platform/window/Application.h"
#include "resources/Resources.h"
#include "trace/TraceIntf.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    const TraceClientScope traceClient;
    QApplication application(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
    resources::initResources();
    application.setWindowIcon(QIcon(QStringLiteral(":/lettrix2000.png")));
    platform::installFontSubstitutes();
    TForm1 window;
    window.show();
    return application.exec();
}
