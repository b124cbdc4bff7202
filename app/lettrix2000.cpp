#include "app/CommandLine.h"
#include "app/casemain.h"
#include "browse/DirectoryTree.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"
#include "platform/system/ShownName.h"
#include "platform/window/Application.h"
#include "platform/window/ErrorBox.h"
#include "resources/Resources.h"
#include "settings/Placement.h"
#include "trace/TraceIntf.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <optional>
#include <string>

namespace {

int refused(const std::string& why)
{
    std::fprintf(stderr, "lettrix2000: %s\n%s", why.c_str(), app::kUsageLine);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const app::CommandLine line =
        app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty())
        return refused(line.error);
    if (line.help || line.version) {
        std::fputs(line.help ? app::kUsage : app::kVersion, stdout);
        return 0;
    }
    std::optional<std::string> startFolder;
    if (line.folder) {
        startFolder = app::absoluteFolderPath(platform::currentFolder(), *line.folder);
        if (!startFolder || platform::entryKind(*startFolder) != platform::EntryKind::Directory)
            return refused("not a folder: " + platform::shownName(*line.folder).toStdString());
        if (const std::string why = app::whyNotShown(*startFolder); !why.empty())
            return refused(platform::shownName(*line.folder).toStdString() + ": " + why);
    }

    const TraceClientScope traceClient;
    // None of the arguments may change the program through Qt's own options (-reverse,
    // -style, ...): Qt sees the program's name alone.
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, qtArgv);
    platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
    resources::initResources();
    application.setWindowIcon(QIcon(QStringLiteral(":/lettrix2000.png")));
    platform::installFontSubstitutes();
    TForm1 window;
    if (startFolder)
        window.dlx->selectFolder(*startFolder);
    platform::closeAtSessionEnd(&window);
    window.show();
    const int status = application.exec();
    // At a session's end nobody may have seen that the settings could not be saved.
    if (status == 0 && platform::reportingUnattended() && !window.options->SavedSinceRestore())
        return 1;
    return status;
}
