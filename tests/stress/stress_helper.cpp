// The other processes of the stress tests: a meddler that changes a folder under a running
// conversion, the program's conversion run and its file list in a process of its own, and
// writers of settings keys, one key or one save at a time, each to be killed at any moment.
#include "settings/IniFile.h"
#include "tests/stress/Meddler.h"
#include "tests/stress/OffscreenRun.h"
#include "tests/stress/StressFiles.h"
#include "trace/TraceIntf.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

// Builds the window in the folder and runs the conversion; prints "running" just before it.
int runConversion(int argc, char** argv, const std::string& folder, bool lowerCase)
{
    const TraceClientScope traceClient;
    QApplication application(argc, argv);
    stress::printErrorBoxes();
    stress::OffscreenWindow window(folder);
    say("running");
    window.run(lowerCase);
    say("done");
    // Leave without the window's last save of its settings: nothing of interest here.
    std::_Exit(0);
}

// A fresh start: prints each name the file list shows, in hex.
int listFiles(int argc, char** argv, const std::string& folder)
{
    const TraceClientScope traceClient;
    QApplication application(argc, argv);
    stress::printErrorBoxes();
    const stress::OffscreenWindow window(folder);
    for (const std::string& name : window.listed())
        std::printf("%s\n", stress::hexName(name).c_str());
    say("listed");
    std::_Exit(0);
}

// Writes keys one after another for ever: key (i % 7) gets value i and a tail of i % 300
// characters, so that a file cut anywhere does not read as one the writer wrote.
int writeSettings(const std::string& path)
{
    for (unsigned i = 0;; ++i) {
        const std::string value = std::to_string(i) + ":" + std::string(i % 300, 'v');
        settings::writeProfileString(path, "MAIN", "Key" + std::to_string(i % 7), value);
        if (i == 0)
            say("writing");
    }
}

// Saves seven keys at a time for ever: save i gives every key the value i and a tail of
// i % 300 characters, so that a file holding keys of two saves does not read as one save.
// The saves go on from the number of the save in the file, so that none reads as older.
int saveSettings(const std::string& path)
{
    const std::string last = settings::readProfileString(path, "MAIN", "Key0", "");
    const unsigned first = last.empty() ? 0 : static_cast<unsigned>(std::stoul(last)) + 1;
    for (unsigned i = first;; ++i) {
        const std::string value = std::to_string(i) + ":" + std::string(i % 300, 'v');
        settings::ProfileFile file(path);
        for (int key = 0; key < 7; ++key)
            file.writeString("MAIN", "Key" + std::to_string(key), value);
        file.commit();
        if (i == first)
            say("writing");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 4)
        return runConversion(argc, argv, argv[2], std::string(argv[3]) == "lower");
    if (mode == "list" && argc == 3)
        return listFiles(argc, argv, argv[2]);
    if (mode == "settings" && argc == 3)
        return writeSettings(argv[2]);
    if (mode == "save" && argc == 3)
        return saveSettings(argv[2]);
    if (mode == "meddle" && argc == 9) {
        stress::MeddlerSettings settings;
        settings.folder = argv[2];
        settings.trash = argv[3];
        settings.log = argv[4];
        settings.seed = static_cast<std::uint32_t>(std::stoul(argv[5]));
        settings.caseVariants = std::string(argv[6]) == "variants";
        settings.paceMicroseconds = static_cast<unsigned>(std::stoul(argv[7]));
        settings.maxChanges = static_cast<unsigned>(std::stoul(argv[8]));
        return stress::meddle(settings);
    }
    std::fprintf(stderr,
                 "usage: %s run FOLDER lower|upper | list FOLDER | settings FILE | save FILE |\n"
                 "  meddle FOLDER TRASH LOG SEED variants|fresh PACE_US MAX_CHANGES\n",
                 argv[0]);
    return 2;
}
