// How long the window takes to show, side by side: with and without an icon theme folder that
// has no cache in XDG_DATA_DIRS (as a user's own install prefix has it), started in a folder
// whose parent holds 3 subfolders and in one whose parent holds 3,000; and how long each arrow
// key takes while walking the tree. Needs a display with an icon theme (X, e.g. xvfb-run -a).
//
//   tree_bench [--rounds R] [--keys K]       (defaults: 5 rounds, 20 keys)
//
// Every round of every case is a new process: the theme is read once per process. The time to
// show runs from before the process is started to the first moment the event loop is idle with
// the window shown and painted.

#include "app/casemain.h"
#include "bench/BenchTiming.h"
#include "browse/DirectoryTree.h"
#include "platform/system/Executable.h"
#include "platform/window/Application.h"
#include "settings/SettingsFileName.h"
#include "trace/TraceIntf.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;
using bench::median;

// Runs the event loop until it has nothing left to do and would wait.
void runUntilIdle()
{
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, &QEventLoop::quit);
    loop.exec();
}

// The child: shows the window in the current folder, reports the moment it is idle (steady
// clock, shared by the processes of the machine), then walks down the tree key by key.
int showWindow(int keys)
{
    const TraceClientScope traceClient;
    int argc = 1;
    char name[] = "tree_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    if (QIcon::themeName().isEmpty()) {
        std::fprintf(stderr, "tree_bench: this platform has no icon theme; run it on an X "
                             "display (xvfb-run -a)\n");
        return 2;
    }
    platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
    const std::string settingsFile = settings::settingsFileName(
        exeFolderOf(platform::executablePath()), platform::executablePath());
    int status = 0;
    {
        TForm1 window;
        window.show();
        runUntilIdle();
        std::printf("shown %lld\n",
                    static_cast<long long>(Clock::now().time_since_epoch().count()));

        window.dlx->setFocus();
        std::vector<double> keyTimes;
        for (int i = 0; i < keys; ++i) {
            const auto start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(window.dlx, &press);
            QApplication::sendEvent(window.dlx, &release);
            runUntilIdle();
            keyTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("keys %.6f %.6f\n", median(keyTimes),
                    keyTimes.empty() ? 0 : *std::max_element(keyTimes.begin(), keyTimes.end()));
        if (!window.dlx->FolderPath())
            status = 1;
    }
    std::filesystem::remove(settingsFile);
    return status;
}

// An icon theme folder as a user's install prefix holds it: the directories of a full theme,
// our icon in one of them, and no icon-theme.cache.
void makeThemeFolder(const std::string& share)
{
    const std::string theme = share + "/icons/hicolor";
    std::filesystem::create_directories(theme + "/32x32/apps");
    std::ofstream(theme + "/32x32/apps/lettrix2000.png").put('\0');
    const char* sizes[] = {"8",   "16",  "20",  "22",  "24",  "28",  "32",  "36",
                           "40",  "42",  "48",  "56",  "64",  "72",  "80",  "96",
                           "128", "160", "192", "256", "384", "480", "512", "scalable"};
    const char* contexts[] = {
        "actions",          "animations", "apps",         "categories",  "devices",
        "emblems",          "emotes",     "filesystems",  "intl",        "legacy",
        "mimetypes",        "places",     "status",       "stock/chart", "stock/code",
        "stock/data",       "stock/form", "stock/image",  "stock/io",    "stock/media",
        "stock/navigation", "stock/net",  "stock/object", "stock/table", "stock/text"};
    std::string directories;
    std::string sections;
    for (const char* size : sizes) {
        for (const char* context : contexts) {
            const bool scalable = std::strcmp(size, "scalable") == 0;
            const std::string folder = scalable ? std::string("scalable/") + context
                                                : std::string(size) + "x" + size + "/" + context;
            directories += (directories.empty() ? "" : ",") + folder;
            sections += "\n[" + folder + "]\nSize=" + (scalable ? "16" : size) +
                        "\nContext=" + context + "\nType=" + (scalable ? "Scalable" : "Threshold") +
                        "\n";
        }
    }
    std::ofstream(theme + "/index.theme")
        << "[Icon Theme]\nName=Hicolor\nComment=Fallback icon theme\nHidden=true\nDirectories="
        << directories << "\n"
        << sections;
}

// A parent folder with count subfolders; gives the one in the middle to start in.
std::string makeSiblings(const std::string& parent, int count)
{
    std::string start;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Folder %04d", i);
        std::filesystem::create_directories(parent + "/" + name);
        if (i == (count + 1) / 2)
            start = parent + "/" + name;
    }
    return start;
}

struct Figures {
    double shown = 0; // seconds from the start of the process
    double keyMedian = 0;
    double keyMax = 0;
};

Figures runChild(const std::string& folder, const std::string& dataDirs, int keys)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_DATA_DIRS=", 14) != 0)
            environment.emplace_back(*entry);
    environment.push_back("XDG_DATA_DIRS=" + dataDirs);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = platform::executablePath();
    std::string child = "--child";
    std::string keyCount = std::to_string(keys);
    char* argv[] = {self.data(), child.data(), keyCount.data(), nullptr};

    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (error != 0)
        throw std::runtime_error(std::string("cannot start the child: ") + std::strerror(error));
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child failed: " + text);
    long long shownAt = 0;
    Figures figures;
    std::istringstream said(text);
    std::string shownWord;
    std::string keysWord;
    said >> shownWord >> shownAt >> keysWord >> figures.keyMedian >> figures.keyMax;
    if (!said || shownWord != "shown" || keysWord != "keys")
        throw std::runtime_error("the child said: " + text);
    figures.shown =
        std::chrono::duration<double>(Clock::duration(shownAt) - start.time_since_epoch()).count();
    return figures;
}

int parseCount(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 1'000'000)
        throw std::invalid_argument(std::string("not a count: ") + text);
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv)
try {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return showWindow(parseCount(argv[2]));
    int rounds = 5;
    int keys = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = parseCount(argv[i + 1]);
        else if (std::strcmp(argv[i], "--keys") == 0)
            keys = parseCount(argv[i + 1]);
    }

    char pattern[] = "/tmp/tree-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no folder in /tmp");
    const std::string root = pattern;
    makeThemeFolder(root + "/share");
    const std::string fewStart = makeSiblings(root + "/few/Parent", 3);
    const std::string manyStart = makeSiblings(root + "/many/Parent", 3000);
    const char* given = std::getenv("XDG_DATA_DIRS");
    const std::string systemDirs = given && *given ? given : "/usr/local/share:/usr/share";
    const std::string withTheme = root + "/share:" + systemDirs;

    struct Case {
        const char* what;
        const std::string& folder;
        const std::string& dataDirs;
    };
    const Case cases[] = {
        {"3 siblings, no theme folder", fewStart, systemDirs},
        {"3 siblings, cacheless theme folder", fewStart, withTheme},
        {"3,000 siblings, no theme folder", manyStart, systemDirs},
        {"3,000 siblings, cacheless theme folder", manyStart, withTheme},
    };
    std::vector<std::vector<Figures>> results(std::size(cases));
    // Rounds go through the cases in turn, so that the machine's load falls on all alike.
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < std::size(cases); ++c)
            results[c].push_back(runChild(cases[c].folder, cases[c].dataDirs, keys));

    std::printf("medians of %d rounds, %d arrow keys each\n\n", rounds, keys);
    std::printf("| start | shown s | x first | key ms (median) | key ms (max) |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    double first = 0;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::vector<double> shown, keyMedian, keyMax;
        for (const Figures& f : results[c]) {
            shown.push_back(f.shown);
            keyMedian.push_back(f.keyMedian * 1000);
            keyMax.push_back(f.keyMax * 1000);
        }
        if (c == 0)
            first = median(shown);
        std::printf("| %s | %.3f | %.2f | %.2f | %.2f |\n", cases[c].what, median(shown),
                    median(shown) / first, median(keyMedian), median(keyMax));
    }
    std::filesystem::remove_all(root);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "tree_bench: %s\n", error.what());
    return 1;
}
