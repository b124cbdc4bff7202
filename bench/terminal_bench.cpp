// A run from a terminal over a large folder, side by side with the list-order floor: the names
// read and put in the list's order, then one renameat2 each in that order, which is what any
// tool that keeps the list's order must do at the least.
// Every contender starts from a freshly made folder of the same names; making it is timed apart.
//
//   terminal_bench --program PATH [--files N] [--rounds R] ROOT...
//
// For each ROOT the folder "ROOT/Bench Folder" is made, renamed, checked and removed once per
// contender and round, each round starting at another contender. The program is a copy in ROOT,
// so that its journal lies on the volume of the renamed files, as the window's bench has it.
// No trace viewer can be found: a private, empty runtime folder and settings files that do not
// exist, as on a machine without the viewer.

#include "app/CommandLine.h"
#include "app/TerminalRun.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "bench/NoViewer.h"
#include "browse/FileListing.h"
#include "conversion/ConversionRun.h"
#include "platform/system/OpenFolder.h"
#include "trace/TraceIntf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;
using bench::median;
using bench::secondsSince;

struct Options {
    int files = 100'000;
    int rounds = 7;
    std::string program;
    std::vector<std::string> roots;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: terminal_bench --program PATH [--files N] [--rounds R] ROOT...\n");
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
        else if (arg == "--program" && i + 1 < argc)
            options.program = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            options.roots.push_back(arg);
        else
            usage();
    }
    if (options.roots.empty() || options.program.empty() || options.files < 1 || options.rounds < 1)
        usage();
    return options;
}

// The floor: the listing in the list's order, then a renameat2 per name in that order.
double runFloor(const std::string& folder)
{
    const auto start = Clock::now();
    bench::renameToLowerCase(folder,
                             browse::readListedFiles(folder, browse::NameOrder()).value().names);
    return secondsSince(start);
}

// The engine alone with no journal (and so no lock, no identities), over the listing: what the
// run's journal and its files' identities cost shows against the line above.
double runEngineBare(const std::string& folder)
{
    const auto start = Clock::now();
    const browse::ListedFiles listed = browse::readListedFiles(folder, browse::NameOrder()).value();
    const conversion::RunFolder opened{folder, platform::openFolder(folder)};
    conversion::ConversionRun run(opened, listed.names, true, {}, listed.inodes);
    run.run({});
    return secondsSince(start);
}

// What the program does after its start: the command line's run, its summary to nowhere.
double runInProcess(const std::string& folder, const std::string& journal)
{
    static std::FILE* nowhere = std::fopen("/dev/null", "w");
    const auto start = Clock::now();
    const app::CommandLine line = app::parseCommandLine({"--lowercase", folder});
    const app::TerminalResult result =
        app::runWithoutWindow(line, journal, {nowhere, nowhere, false}, [] { return false; });
    const double seconds = secondsSince(start);
    if (result.status != 0)
        throw std::runtime_error("the run in process ended with " + std::to_string(result.status));
    return seconds;
}

// The program as a user starts it, its start included.
double runProgram(const std::string& program, const std::string& folder)
{
    std::vector<std::string> words{program, "--lowercase", folder};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the program ended with status " + std::to_string(status));
    return seconds;
}

struct Contender {
    std::string key;
    std::string label;
    std::function<double(const std::string& folder)> run;
};

void measureRoot(const Options& options, const std::string& root,
                 const std::vector<std::string>& names)
{
    const std::string folder = root + "/Bench Folder";
    const std::string program = root + "/lettrix2000";
    std::filesystem::copy_file(options.program, program,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string journal = root + "/terminal_bench.undo";
    const std::vector<Contender> contenders = {
        {"floor", "floor: listing + renameat2, list order", runFloor},
        {"engine-bare", "the engine, no journal, with the listing", runEngineBare},
        {"in-process", "--lowercase, after the start",
         [&](const std::string& f) { return runInProcess(f, journal); }},
        {"program", "lettrix2000 --lowercase (a process)",
         [&](const std::string& f) { return runProgram(program, f); }},
    };
    std::map<std::string, std::vector<double>> seconds;
    std::size_t mismatches = 0;
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            const Contender& contender =
                contenders[(turn + static_cast<std::size_t>(round)) % contenders.size()];
            bench::prepareFolder(folder, names);
            seconds[contender.key].push_back(contender.run(folder));
            mismatches += bench::countMismatches(folder, names);
            bench::removeFolder(folder);
        }
    }
    std::filesystem::remove(journal);
    std::filesystem::remove(program);
    std::filesystem::remove(root + "/lettrix2000.undo");
    std::filesystem::remove(root + "/lettrix2000.undo.lock");
    std::filesystem::remove(root + "/terminal_bench.undo.lock");

    std::printf("\n%s  (%zu files, %d interleaved rounds)%s\n", folder.c_str(), names.size(),
                options.rounds, mismatches ? "  NAMES WRONG" : "");
    std::printf("  %-40s %9s %9s %9s %14s\n", "contender", "median s", "min s", "max s",
                "x floor (range)");
    const double floor = median(seconds["floor"]);
    for (const Contender& contender : contenders) {
        const auto& values = seconds[contender.key];
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("  %-40s %9.3f %9.3f %9.3f %6.3fx (%.3f-%.3f)\n", contender.label.c_str(),
                    median(values), *low, *high, median(values) / floor, *low / floor,
                    *high / floor);
    }
}

} // namespace

int main(int argc, char** argv)
try {
    const Options options = parseOptions(argc, argv);
    const std::string runtime = bench::isolateFromViewers();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The trace client as the program's run without a window makes it.
    const TraceClientScope traceClient(trace::kViewerTimeout, trace::SearchWatch::Status);
    const std::vector<std::string> names = bench::benchNames(options.files);
    int status = 0;
    try {
        for (const std::string& root : options.roots)
            measureRoot(options, root, names);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal_bench: %s\n", error.what());
        status = 1;
    }
    std::filesystem::remove_all(runtime);
    return status;
} catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_bench: %s\n", error.what());
    return 1;
}
