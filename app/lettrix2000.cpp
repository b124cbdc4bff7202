#include "app/CommandLine.h"
#include "app/RunReport.h"
#include "app/TerminalRun.h"
#include "app/casemain.h"
#include "browse/DirectoryTree.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/DesktopNotification.h"
#include "platform/system/Directory.h"
#include "platform/system/Executable.h"
#include "platform/system/HeapReuse.h"
#include "platform/system/ShownName.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UserFolders.h"
#include "platform/window/Application.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/QtPlatform.h"
#include "platform/window/WindowSystem.h"
#include "resources/Resources.h"
#include "settings/Placement.h"
#include "settings/SettingsFileName.h"
#include "settings/UndoJournalName.h"
#include "trace/TraceIntf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

char programName[] = "lettrix2000";

int refused(const std::string& why)
{
    // Every form, so that one who left out a FOLDER sees the form that takes it.
    std::fprintf(stderr, "lettrix2000: %s\n%sTry 'lettrix2000 --help' for more information.\n",
                 why.c_str(), app::kUsageForms);
    return 2;
}

// A file manager's menu has no terminal to show the outcome: the desktop tells it.
void notifyOutcome(const app::TerminalResult& result, char* argv0)
{
    int argc = 1;
    char* argv[] = {argv0, nullptr};
    // The session bus needs the application object; the core one asks for no display.
    const QCoreApplication application(argc, argv);
    const QString body = QString::fromStdString(app::keptNotice(result.keptLines)).trimmed();
    if (!platform::notifyDesktop(QString::fromStdString(result.summary), body,
                                 QStringLiteral("lettrix2000")))
        std::fputs("lettrix2000: no desktop notification: there is no session bus\n", stderr);
}

// A run, an undo or a dry run with no window and no display: the journal is the one the window
// keeps, beside its settings file.
int runWithoutDisplay(const app::CommandLine& line, char* argv0)
{
    platform::catchStopSignals();
    platform::keepFreedMemoryForReuse();
    // The process ends soon after the run's trace lines: no kernel watch to wait for at its exit.
    const TraceClientScope traceClient(trace::kViewerTimeout, trace::SearchWatch::Status);
    const std::string executable = platform::executablePath();
    const std::string journal =
        settings::undoJournalPath(settings::settingsFilePath(exeFolderOf(executable), executable),
                                  platform::configHome(), platform::stateHome());
    const app::TerminalResult result =
        app::runWithoutWindow(line, journal, {stdout, stderr, isatty(STDERR_FILENO) == 1},
                              [] { return platform::stopSignal() != 0; });
    std::fflush(stdout);
    if (line.notify)
        notifyOutcome(result, argv0);
    switch (platform::stopSignal()) {
    case SIGINT:
        return 130;
    case SIGTERM:
        return 143;
    default:
        return result.status;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const app::CommandLine line =
        app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty())
        return refused(line.error);
    if (line.help || line.version) {
        if (line.help)
            std::fputs(app::kUsageForms, stdout);
        std::fputs(line.help ? app::kHelpText : app::kVersion, stdout);
        return 0;
    }
    if (line.mode != app::Mode::Window)
        return runWithoutDisplay(line, argc > 0 ? argv[0] : programName);
    std::optional<std::string> startFolder;
    if (line.folder) {
        startFolder = app::absoluteFolderPath(platform::currentFolder(), *line.folder);
        if (!startFolder || platform::entryKind(*startFolder) != platform::EntryKind::Directory)
            return refused("not a folder: " + platform::shownName(*line.folder).toStdString());
        if (const std::string why = app::whyNotShown(*startFolder); !why.empty())
            return refused(platform::shownName(*line.folder).toStdString() + ": " + why);
    }

    const TraceClientScope traceClient;
    // Qt sees the program's name and the window system chosen for it, none of the arguments.
    platform::QtCommandLine qtLine(argc > 0 ? argv[0] : nullptr);
    QApplication application(qtLine.argc(), qtLine.argv());
    platform::reportWindowSystemLimits();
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
