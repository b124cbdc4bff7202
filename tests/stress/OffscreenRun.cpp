/*
 * Steers the program's main window without a desktop. isolateFromDesktop points Qt, the trace
 * client and the settings at a scratch folder through environment variables, so it has to run
 * before anything reads them. OffscreenWindow later picks up the settings path from there, selects
 * the folder and stands in for the user's clicks.
 */
#include "tests/stress/OffscreenRun.h"

#include "app/casemain.h"
#include "browse/FileSys.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/RadioButton.h"
#include "settings/Placement.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace stress {

void isolateFromDesktop(const std::string& scratchFolder)
{
    const std::string runtime = scratchFolder + "/runtime";
    // mkdir also fails where the folder exists, so each scratch folder serves for one call.
    if (::mkdir(runtime.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create " + runtime);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TRACE_VIEWER_SYSTEM_CONFIG", (scratchFolder + "/no-viewer.ini").c_str(), 1);
    ::setenv("TRACE_VIEWER_USER_CONFIG", (scratchFolder + "/no-client.ini").c_str(), 1);
    // The window's settings, and the run's journal beside them, of this test alone; helpers
    // that run as another user write there too.
    const std::string settings = scratchFolder + "/settings";
    // The umask trims the mode given to mkdir, hence the chmod. The sticky bit lets every user
    // create files but not remove those of others; 0711 lets them pass through the scratch folder
    // without listing it.
    if (::mkdir(settings.c_str(), 0700) != 0 || ::chmod(settings.c_str(), 01777) != 0 ||
        ::chmod(scratchFolder.c_str(), 0711) != 0)
        throw std::runtime_error("cannot create " + settings);
    ::setenv("STRESS_SETTINGS_FILE", (settings + "/stress_helper.dat").c_str(), 1);
}

void printErrorBoxes()
{
    platform::setErrorBoxSink([](const QString&, const QString& text) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        std::printf("box: %s\n", line.toUtf8().constData());
        // Flushed at once, as a process that is killed or leaves by _Exit would lose buffered
        // lines.
        std::fflush(stdout);
    });
}

OffscreenWindow::OffscreenWindow(const std::string& folder) : window_(new TForm1)
{
    if (const char* settings = std::getenv("STRESS_SETTINGS_FILE"))
        window_->options->IniFileName = settings;
    window_->dlx->selectFolder(folder);
    if (window_->dlx->FolderPath() != folder) {
        // A constructor that throws gets no destructor call, so the window is deleted here.
        delete window_;
        throw std::runtime_error("the tree does not select " + folder);
    }
}

OffscreenWindow::~OffscreenWindow()
{
    delete window_;
}

void OffscreenWindow::run(bool lowerCase)
{
    window_->lower->setCheckedState(lowerCase);
    window_->upper->setCheckedState(!lowerCase);
    window_->Button1Click(nullptr);
}

const std::vector<std::string>& OffscreenWindow::listed() const
{
    return window_->flx->Items();
}

} // namespace stress
