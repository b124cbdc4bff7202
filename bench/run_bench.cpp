// The conversion run over a large folder, through the "Lettrix!" button's click and through the
// run's engine alone, side by side with a plain renameat2 loop (the floor) and with other tools
// that lower-case file names.
// Every contender starts from a freshly made folder of the same names; making it is timed apart.
//
//   run_bench [--files N] [--rounds R] [--viewer] [--exfat ROOT --exfat-files N] ROOT...
//
// For each ROOT (an existing folder on the file system to measure) the folder "ROOT/Bench Folder"
// is made, renamed, checked and removed once per contender and round; the table gives medians and
// ranges, and each contender's ratio to the floor of the same round (median and range).
// An exFAT ROOT (a FUSE volume that ignores case) has its own, smaller count of files; there the
// program runs against a loop that takes every name through a temporary name.
// Without --viewer no trace viewer can be found: the run gets a private, empty runtime folder and
// settings files that do not exist, so every trace send searches and finds nothing, as on a
// machine without the viewer. With --viewer the program runs against the viewer that the
// environment points to, beside its floor there: a C round trip per line on the viewer's main
// socket (connect, send a 300-byte record, wait for the one-byte answer, close).

#include "app/casemain.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "bench/NoViewer.h"
#include "bench/ProcessMemory.h"
#include "browse/DirectoryTree.h"
#include "browse/FileList.h"
#include "browse/FileListing.h"
#include "conversion/CaseMapping.h"
#include "conversion/ConversionRun.h"
#include "conversion/FolderPlace.h"
#include "conversion/JournalFile.h"
#include "conversion/PlannedJournal.h"
#include "conversion/UndoRun.h"
#include "platform/system/Executable.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/TickCount.h"
#include "platform/window/Application.h"
#include "settings/Placement.h"
#include "settings/SettingsFileName.h"
#include "trace/TraceIntf.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerLink.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;
using bench::isolateFromViewers;
using bench::median;
using bench::renameToLowerCase;
using bench::secondsSince;

struct Options {
    int files = 100'000;
    int rounds = 7;
    bool viewer = false;
    std::string only; // contenders' keys, comma-separated, for profiling
    std::vector<std::string> roots;
    std::string exfatRoot;
    int exfatFiles = 3'000;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: run_bench [--files N] [--rounds R] [--viewer] [--only KEY,...] "
                         "[--exfat ROOT] [--exfat-files N] ROOT...\n");
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--files" && i + 1 < argc)
            options.files = std::stoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            options.rounds = std::stoi(argv[++i]);
        else if (arg == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else if (arg == "--exfat" && i + 1 < argc)
            options.exfatRoot = argv[++i];
        else if (arg == "--exfat-files" && i + 1 < argc)
            options.exfatFiles = std::stoi(argv[++i]);
        else if (arg == "--viewer")
            options.viewer = true;
        else if (!arg.empty() && arg[0] != '-')
            options.roots.push_back(arg);
        else
            usage();
    }
    if ((options.roots.empty() && options.exfatRoot.empty()) || options.files < 1 ||
        options.rounds < 1 || options.exfatFiles < 1)
        usage();
    return options;
}

std::string fileSystemName(const std::string& path)
{
    struct statfs info {};
    if (statfs(path.c_str(), &info) != 0)
        return "?";
    switch (info.f_type) {
    case 0x01021994:
        return "tmpfs";
    case 0xEF53:
        return "ext4";
    case 0x65735546:
        return "FUSE";
    default:
        char hex[32];
        std::snprintf(hex, sizeof hex, "fs 0x%lx", static_cast<unsigned long>(info.f_type));
        return hex;
    }
}

// A tool run as its own process in the folder; its standard output is thrown away. The time
// includes starting it, as a user who runs it pays that too.
double runTool(const std::vector<std::string>& words, const std::string& folder)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0)
            environment.emplace_back(*entry);
    // Byte-wise names: no locale may turn the UTF-8 letters of a name into something else.
    environment.emplace_back("LC_ALL=C");
    std::vector<char*> envp, argv;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = words;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + words[0] + ": " + std::strerror(error));
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d\n", words[0].c_str(), status);
    return seconds;
}

// The floor: the loop in the order of the file list, which the run must keep. Renaming in an
// order other than the directory's own costs the file system more; the names are read before
// the clock starts, as the list has them before the click.
double runFloor(const std::string& folder)
{
    return renameToLowerCase(folder,
                             browse::readListedFiles(folder, browse::NameOrder()).value().names);
}

// The floor where case is ignored: each name to a temporary name, then to its new one, with
// plain renames and nothing looked at, in the list's order.
double runTwoStepFloor(const std::string& folder)
{
    const std::vector<std::string> names =
        browse::readListedFiles(folder, browse::NameOrder()).value().names;
    const auto start = Clock::now();
    for (const std::string& name : names) {
        const std::string from = folder + "/" + name;
        const std::string aside = folder + "/bench-aside-" + name;
        const std::string to = folder + "/" + conversion::lowerCaseName(name);
        std::rename(from.c_str(), aside.c_str());
        std::rename(aside.c_str(), to.c_str());
    }
    return secondsSince(start);
}

// The run without the window: the engine over the names the list would hold, with the trace
// line per file that the click sends too.
double runEngine(const std::string& folder, const std::string& journalFile)
{
    const browse::ListedFiles listed = browse::readListedFiles(folder, browse::NameOrder()).value();
    const auto start = Clock::now();
    const conversion::RunFolder opened{folder, platform::openFolder(folder)};
    conversion::ConversionRun run(opened, listed.names, true, journalFile, listed.inodes);
    conversion::RunHooks hooks;
    hooks.beforeFile = [](const std::string& path) { TraceClient->SendTraceMessage(path); };
    run.run(hooks);
    return secondsSince(start);
}

// What the run does for its journal of the folder's names, with nothing renamed: its entries
// built and encoded straight from the names with the listing's inode numbers as identities (as
// the run takes them on these volumes), written and flushed before the first rename, and the
// outcomes' trailer appended at its end.
double runJournalWrite(const std::string& folder, const std::string& journalFile)
{
    const browse::ListedFiles listed = browse::readListedFiles(folder, browse::NameOrder()).value();
    const auto opened = platform::openFolder(folder);
    conversion::Journal header;
    header.folder = conversion::journalFolderOf(folder, opened.value()).value();
    header.identityKind = platform::identityKindOf(opened->get());
    const auto start = Clock::now();
    std::vector<const std::string*> changed;
    std::vector<platform::FileIdentity> identities;
    for (std::size_t i = 0; i < listed.names.size(); ++i) {
        if (conversion::lowerCaseName(listed.names[i]) == listed.names[i])
            continue;
        changed.push_back(&listed.names[i]);
        identities.push_back({.inode = listed.inodes[i]});
    }
    const conversion::JournalText journal =
        conversion::plannedJournal(header, changed, std::move(identities), {}, {});
    if (!conversion::writeJournalFile(journalFile, journal))
        throw std::runtime_error("cannot write " + journalFile);
    conversion::appendOutcomes(journalFile, journal,
                               std::vector<conversion::Journal::Outcome>(
                                   changed.size(), conversion::Journal::Outcome::Renamed));
    return secondsSince(start);
}

// The run above, untimed, then its undo from the journal, with the trace line per file too.
double runUndo(const std::string& folder, const std::string& journalFile)
{
    runEngine(folder, journalFile);
    const auto start = Clock::now();
    conversion::UndoRun undo(journalFile);
    conversion::RunHooks hooks;
    hooks.beforeFile = [](const std::string& path) { TraceClient->SendTraceMessage(path); };
    undo.run(hooks);
    return secondsSince(start);
}

// The floor with a viewer: per line a C round trip on the viewer's main socket, as a sender with
// nothing else to do makes it: connect, send a 300-byte record, wait for the one-byte answer,
// close. With names, each line is followed by that file's renameat2 in the list's order.
double runRoundTrips(std::size_t lines, const std::string& folder = {},
                     const std::vector<std::string>& names = {})
{
    const std::string socketPath = trace::mainSocketPath(trace::viewerSocketFolder());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    std::string text = "/dev/shm/lettrix-bench.XXXXXX/Bench Folder/Photo 004711.JPG ";
    text.resize(300 - trace::kRecordOverhead, 'x');
    const auto start = Clock::now();
    for (std::size_t i = 0; i < lines; ++i) {
        const auto record = trace::encodeTraceLine(platform::tickCount(), "run_bench", text);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        std::uint8_t answer = 1;
        if (fd < 0 ||
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            send(fd, record.data(), record.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(record.size()) ||
            recv(fd, &answer, 1, 0) != 1)
            throw std::runtime_error("the viewer took no line at " + socketPath);
        close(fd);
        if (i < names.size()) {
            const std::string from = folder + "/" + names[i];
            const std::string to = folder + "/" + conversion::lowerCaseName(names[i]);
            renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        }
    }
    return secondsSince(start);
}

// The client's part of a line: a trace send per file as the click makes it, on this thread,
// nothing renamed.
double runSends(const std::string& folder, const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    for (const std::string& name : names)
        TraceClient->SendTraceMessage(folder + "/" + name);
    return secondsSince(start);
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The list-order loop while the window shows the folder: the tree then watches it, and the
// kernel reports every rename to the watch.
double runFloorShown(TForm1& form, const std::string& folder, const std::string& parking)
{
    form.dlx->selectFolder(folder);
    settle();
    const double seconds = renameToLowerCase(folder, form.flx->Items());
    form.dlx->selectFolder(parking);
    settle();
    return seconds;
}

struct ProgramFigures {
    double list = 0;      // selecting the folder in the tree; the list reads it
    double click = 0;     // Button1Click
    double clickRead = 0; // of it, the list read again at its end
    double settle = 0;    // the event loop after the click (the list's layout, the tree's news)
    double reload = 0;    // one more ReloadFiles, with nothing changed since
    double peakMb = 0;    // memory above the idle window at the peak of the list and the run
};

// The click's own ReloadFiles: from the list's repaint the click makes right before it (the
// last paint of the list or its rows before its names change) to the list telling that they
// changed.
class ClickReadTimer : public QObject {
public:
    explicit ClickReadTimer(TFileList& list) : list_(list)
    {
        list_.installEventFilter(this);
        list_.viewport()->installEventFilter(this);
        connect(&list_, &TFileList::filesChanged, this, [this] {
            changed_ = Clock::now();
            paintedBefore_ = painted_;
        });
    }
    ~ClickReadTimer() override
    {
        list_.viewport()->removeEventFilter(this);
        list_.removeEventFilter(this);
    }
    ClickReadTimer(const ClickReadTimer&) = delete;
    ClickReadTimer& operator=(const ClickReadTimer&) = delete;

    double seconds() const
    {
        return std::chrono::duration<double>(changed_ - paintedBefore_).count();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ = Clock::now();
        return QObject::eventFilter(watched, event);
    }

private:
    TFileList& list_;
    Clock::time_point painted_;
    Clock::time_point paintedBefore_;
    Clock::time_point changed_;
};

// What a user does: select the folder, let the window show it, press the button.
ProgramFigures runProgram(TForm1& form, const std::string& folder, const std::string& parking,
                          std::size_t files)
{
    ProgramFigures figures;
    const long idleKb = bench::statusKilobytes("VmRSS");
    bench::resetPeak();
    auto start = Clock::now();
    form.dlx->selectFolder(folder);
    settle();
    figures.list = secondsSince(start);
    if (form.dlx->FolderPath() != folder || form.flx->Items().size() != files)
        throw std::runtime_error("the window does not show " + folder);

    {
        const ClickReadTimer read(*form.flx);
        start = Clock::now();
        form.Button1->click();
        figures.click = secondsSince(start);
        figures.clickRead = read.seconds();
    }
    figures.peakMb = static_cast<double>(bench::statusKilobytes("VmHWM") - idleKb) / 1024;

    start = Clock::now();
    settle();
    figures.settle = secondsSince(start);

    start = Clock::now();
    form.flx->ReloadFiles();
    figures.reload = secondsSince(start);

    form.dlx->selectFolder(parking);
    settle();
    return figures;
}

const char* const pythonLoop = R"(import os, sys
folder = os.fsencode(sys.argv[1])
for entry in os.scandir(folder):
    if entry.is_file(follow_symlinks=False):
        os.rename(entry.path, os.path.join(folder, entry.name.lower()))
)";

std::string pythonProgram()
{
    const char* chosen = std::getenv("PYTHON");
    return chosen && *chosen ? chosen : "/usr/bin/python3";
}

struct Contender {
    std::string key;
    std::string label;
    std::function<double(const std::string& folder)> run;
    bool restoresNames = false; // leaves the names as they were made
};

struct Result {
    std::vector<double> seconds;
    std::vector<double> preparation;
    std::size_t mismatches = 0;
};

// A contender's figure in each round against the floor's in the same round.
std::vector<double> ratiosToFloor(const Result& result, const Result& floor)
{
    std::vector<double> ratios;
    for (std::size_t round = 0; round < result.seconds.size() && round < floor.seconds.size();
         ++round)
        ratios.push_back(result.seconds[round] / floor.seconds[round]);
    return ratios;
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(const std::vector<double>& values)
{
    if (values.empty())
        return {};
    return {median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

void printRow(const std::string& label, const Result& result, const Result* floor,
              std::size_t files)
{
    const auto perFile = 1e6 / static_cast<double>(files);
    const Spread run = spreadOf(result.seconds);
    const Spread ratio = floor ? spreadOf(ratiosToFloor(result, *floor)) : Spread{};
    std::printf("  %-38s %8.2f %7.2f-%-7.2f %5.3fx %5.3f-%-5.3f %8.3f  %s\n", label.c_str(),
                run.median * perFile, run.low * perFile, run.high * perFile, ratio.median,
                ratio.low, ratio.high, median(result.preparation),
                result.mismatches ? "NAMES WRONG" : "ok");
}

// The goal line: a contender's median ratio to the floor of its rounds against a limit.
void printGoal(const char* what, const Result& result, const Result& floor, double limit)
{
    const Spread ratio = spreadOf(ratiosToFloor(result, floor));
    std::printf("  goal (%s at most %.2fx its floor): %s, %.3fx (range %.3f-%.3f)\n", what, limit,
                ratio.median <= limit ? "met" : "NOT met", ratio.median, ratio.low, ratio.high);
}

void measureRoot(TForm1& form, const Options& options, const std::string& root,
                 const std::vector<std::string>& names, bool ignoresCase)
{
    const std::string folder = root + "/Bench Folder";
    const auto files = names.size();
    std::vector<ProgramFigures> program;
    std::vector<Contender> contenders;
    if (!options.viewer && ignoresCase)
        contenders.push_back({"floor", "floor: two renames a name, list order",
                              [](const std::string& f) { return runTwoStepFloor(f); }});
    if (!options.viewer && !ignoresCase) {
        contenders.push_back({"floor", "floor: renameat2 loop in list order",
                              [](const std::string& f) { return runFloor(f); }});
        contenders.push_back({"made-order", "the same in the order made",
                              [&](const std::string& f) { return renameToLowerCase(f, names); }});
        contenders.push_back({"floor-shown", "list order, folder watched by the tree",
                              [&](const std::string& f) { return runFloorShown(form, f, root); }});
    }
    // The journal goes on the volume of the renamed files, beside their folder.
    const std::string journal = root + "/run_bench.undo";
    const std::string settingsFile =
        std::exchange(form.options->IniFileName, root + "/run_bench.dat");
    contenders.push_back({"engine", "the run alone (ConversionRun)",
                          [&](const std::string& f) { return runEngine(f, journal); }});
    if (!options.viewer) {
        contenders.push_back({"engine-bare", "the run alone, no journal",
                              [](const std::string& f) { return runEngine(f, {}); }});
        contenders.push_back({"undo", "its undo (UndoRun)",
                              [&](const std::string& f) { return runUndo(f, journal); }, true});
        contenders.push_back({"journal", "the run's journal alone",
                              [&](const std::string& f) { return runJournalWrite(f, journal); },
                              true});
    }
    if (options.viewer)
        contenders.push_back({"floor", "floor: C round trip to the viewer",
                              [files](const std::string&) { return runRoundTrips(files); }, true});
    if (options.viewer)
        contenders.push_back(
            {"trip-rename", "the same, then the file's renameat2", [files](const std::string& f) {
                 return runRoundTrips(
                     files, f, browse::readListedFiles(f, browse::NameOrder()).value().names);
             }});
    if (options.viewer)
        contenders.push_back({"sends", "the trace sends alone, nothing renamed",
                              [&](const std::string& f) { return runSends(f, names); }, true});
    contenders.push_back({"program", "Lettrix! (the button's click)", [&](const std::string& f) {
                              program.push_back(runProgram(form, f, root, files));
                              return program.back().click;
                          }});
    if (!options.viewer && !ignoresCase) {
        contenders.push_back({"python", "python3 os.scandir + os.rename", [](const std::string& f) {
                                  return runTool({pythonProgram(), "-c", pythonLoop, f}, f);
                              }});
        contenders.push_back({"perl", "perl rename 'y/A-Z/a-z/'", [](const std::string& f) {
                                  return runTool(
                                      {"/bin/sh", "-c",
                                       "find . -maxdepth 1 -type f -print0 | file-rename -0 "
                                       "'y/A-Z/a-z/'"},
                                      f);
                              }});
        contenders.push_back({"mmv", "mmv -r '*' '#l1'", [](const std::string& f) {
                                  return runTool({"mmv", "-r", "*", "#l1"}, f);
                              }});
    }

    if (!options.only.empty())
        std::erase_if(contenders, [&](const Contender& c) {
            return ("," + options.only + ",").find("," + c.key + ",") == std::string::npos;
        });
    if (contenders.empty())
        throw std::runtime_error("no contender called " + options.only);

    std::map<std::string, Result> results;
    for (int round = 0; round < options.rounds; ++round) {
        // Each round starts at another contender, so that none is always first after a pause.
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            const Contender& contender =
                contenders[(turn + static_cast<std::size_t>(round)) % contenders.size()];
            Result& result = results[contender.key];
            auto start = Clock::now();
            bench::prepareFolder(folder, names);
            result.preparation.push_back(secondsSince(start));
            result.seconds.push_back(contender.run(folder));
            result.mismatches += contender.restoresNames ? bench::countDifferences(folder, names)
                                                         : bench::countMismatches(folder, names);
            bench::removeFolder(folder);
        }
    }

    std::printf("\n%s  %s  (%zu files, median and range of %d rounds)\n",
                fileSystemName(root).c_str(), folder.c_str(), files, options.rounds);
    std::printf("  %-38s %8s %-15s %6s %-11s %8s\n", "contender", "us/file", " range", "x floor",
                " range", "prep s");
    const Result* floor = results.count("floor") ? &results["floor"] : nullptr;
    for (const Contender& contender : contenders)
        printRow(contender.label, results[contender.key], floor, files);
    std::filesystem::remove(journal);
    form.options->IniFileName = settingsFile;
    if (results.count("engine")) {
        const double run = median(results["engine"].seconds);
        const auto range = [&](const std::string& key, double scale) {
            const auto [low, high] =
                std::minmax_element(results[key].seconds.begin(), results[key].seconds.end());
            return std::pair(*low * scale, *high * scale);
        };
        if (results.count("undo")) {
            const auto [undoLow, undoHigh] = range("undo", 1 / run);
            std::printf("  the undo takes %.2fx the run that made it (rounds %.2f-%.2f; goal: at "
                        "most 1.1x)\n",
                        median(results["undo"].seconds) / run, undoLow, undoHigh);
        }
        const auto printShare = [&](const std::string& key, const char* what, const char* goal) {
            if (!results.count(key))
                return;
            const auto [low, high] = range(key, 1000);
            const double seconds = median(results[key].seconds);
            std::printf("  %s takes %.1f ms (rounds %.1f-%.1f), %.2f %% of the run%s\n", what,
                        seconds * 1000, low, high, 100 * seconds / run, goal);
        };
        printShare("journal", "the journal write", " (goal: at most 1 %)");
    }
    if (program.empty())
        return;

    auto programMedian = [&](double ProgramFigures::*field) {
        std::vector<double> values;
        for (const auto& figures : program)
            values.push_back(figures.*field);
        return median(values);
    };
    const double perFile = 1e6 / static_cast<double>(files);
    std::printf(
        "  the program apart from the click: list reading %.3f s (%.2f us/file); "
        "ReloadFiles inside the click %.3f s (%.2f us/file), once more with nothing changed "
        "%.3f s; event loop after the click %.3f s; memory above the idle window at the peak "
        "of the list and the click %.1f MiB\n",
        programMedian(&ProgramFigures::list), programMedian(&ProgramFigures::list) * perFile,
        programMedian(&ProgramFigures::clickRead),
        programMedian(&ProgramFigures::clickRead) * perFile, programMedian(&ProgramFigures::reload),
        programMedian(&ProgramFigures::settle), programMedian(&ProgramFigures::peakMb));
    const Result& ours = results["program"];
    if (options.viewer) {
        std::printf("  with the viewer: %.0f records/s over the click\n",
                    static_cast<double>(files) / programMedian(&ProgramFigures::click));
        if (floor)
            printGoal("a line of the click", ours, *floor, 1.10);
        return;
    }
    if (!floor || !options.only.empty())
        return;
    if (ignoresCase) {
        printGoal("the click", ours, *floor, 1.3);
        return;
    }
    printGoal("the click", ours, *floor, fileSystemName(root) == "tmpfs" ? 1.03 : 1.02);
    std::printf("  beside it, the click against each peer (median of the rounds' ratios):");
    for (const char* peer : {"python", "perl", "mmv"})
        std::printf(" %s %.3fx", peer, spreadOf(ratiosToFloor(ours, results[peer])).median);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
try {
    const Options options = parseOptions(argc, argv);
    const std::string privateRuntime = options.viewer ? std::string() : isolateFromViewers();
    const std::string socketFolder = trace::viewerSocketFolder();
    const bool viewerThere = access(trace::mainSocketPath(socketFolder).c_str(), F_OK) == 0 ||
                             access(trace::satelliteSocketPath(socketFolder).c_str(), F_OK) == 0;
    if (viewerThere != options.viewer) {
        std::fprintf(stderr, "run_bench: %s\n",
                     options.viewer ? "no viewer listens in $XDG_RUNTIME_DIR/trace-viewer"
                                    : "a viewer socket is present");
        return 1;
    }
    std::printf("trace: sockets in %s (%s), ExePath from %s (%s)\n", socketFolder.c_str(),
                viewerThere ? "viewer listening" : "none", trace::systemConfigPath().c_str(),
                std::filesystem::exists(trace::systemConfigPath()) ? "present" : "absent");

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TraceClientScope traceClient;
    QApplication application(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
    // The window reads and writes its settings beside the executable; leave none behind.
    const std::string settingsFile = settings::settingsFileName(
        exeFolderOf(platform::executablePath()), platform::executablePath());
    std::filesystem::remove(settingsFile);

    const std::vector<std::string> names = bench::benchNames(options.files);
    const std::vector<std::string> exfatNames = bench::benchNames(options.exfatFiles);
    int status = 0;
    try {
        TForm1 window;
        window.show();
        settle();
        for (const std::string& root : options.roots)
            measureRoot(window, options, root, names, false);
        if (!options.exfatRoot.empty())
            measureRoot(window, options, options.exfatRoot, exfatNames, true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run_bench: %s\n", error.what());
        status = 1;
    }
    std::filesystem::remove(settingsFile);
    if (!privateRuntime.empty())
        std::filesystem::remove_all(privateRuntime);
    return status;
} catch (const std::exception& error) {
    std::fprintf(stderr, "run_bench: %s\n", error.what());
    return 1;
}
