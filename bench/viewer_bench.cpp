// What a trace line costs its sender with the viewer listening, in window mode and in print
// mode, against the floor: a server that answers each record at once. Each contender gets the
// same sender: connect, send a 300-byte record, wait for the one-byte answer, close, N times.
// Beside them, the same round trip with both ends in plain Python (round_trip.py).
// Print mode's output is checked afterwards: every line there, in order, times never going back;
// its resident size is taken before it ends. Then the window's memory: the viewer's resident
// size after 1000 lines, after M more and after each of S stretches of M/2 more, with a history
// of M lines (--history-lines; the default is 1000000), so that the last stretches only replace.
//
//   viewer_bench [--lines N] [--rounds R] [--memory-lines M] [--stretches S]
//       (defaults: 100000 lines, 3 rounds, 1000000 memory lines, 4 stretches; 0 memory lines
//       leaves the memory out)
//
// Window mode needs a display (xvfb-run -a, or DISPLAY set).

#include "bench/BenchTiming.h"
#include "platform/system/Spawn.h"
#include "platform/system/TickCount.h"
#include "platform/system/UnixSocket.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerLink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::Clock;
using bench::median;
constexpr std::size_t kRecordSize = 300;
constexpr std::size_t kTextSize = kRecordSize - trace::kRecordOverhead;

// The text of line i: its number, padded to the size that makes a 300-byte record.
std::string lineText(long i)
{
    std::string text = "/home/user/Bench Folder/Photo " + std::to_string(i) + ".JPG ";
    text.resize(kTextSize, 'x');
    return text;
}

int connectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to " + path + ": " + std::strerror(errno));
    return fd;
}

// Microseconds per line for lines [first, first + count), each on a connection of its own.
double sendLines(const std::string& socketPath, long first, long count)
{
    const auto start = Clock::now();
    for (long i = first; i < first + count; ++i) {
        const auto record =
            trace::encodeTraceLine(platform::tickCount(), "viewer_bench", lineText(i));
        const int fd = connectTo(socketPath);
        std::uint8_t answer = 1;
        if (send(fd, record.data(), record.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(record.size()) ||
            recv(fd, &answer, 1, 0) != 1 || answer != 0)
            throw std::runtime_error("line " + std::to_string(i) + " was not taken");
        close(fd);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
           static_cast<double>(count);
}

// The floor: a process that answers every record at once and does nothing else.
pid_t startFloorServer(const std::string& socketPath)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const platform::SeqPacketListener listener(socketPath);
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        const int fd = accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (recv(fd, buffer.data(), buffer.size(), 0) > 0) {
            const std::uint8_t answer = 0;
            send(fd, &answer, 1, MSG_NOSIGNAL);
        }
        close(fd);
    }
}

void waitForSocket(const std::string& socketPath, pid_t pid)
{
    for (int i = 0; i < 2000; ++i) {
        if (access(socketPath.c_str(), F_OK) == 0)
            return;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            throw std::runtime_error("the server ended before it listened");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("no socket at " + socketPath);
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Microseconds per line of round_trip.py: sender and server in Python.
double pythonRoundTrip(const std::string& socketPath, long count, const std::string& output)
{
    const auto pid =
        platform::spawnProgram({"/bin/sh", "-c", "exec python3 \"$0\" \"$1\" $2 >\"$3\"",
                                PYTHON_ROUND_TRIP, socketPath, std::to_string(count), output});
    int status = 0;
    if (!pid || waitpid(pid.value(), &status, 0) != pid.value() || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("round_trip.py failed");
    std::ifstream in(output);
    std::string text;
    if (!std::getline(in, text))
        throw std::runtime_error("round_trip.py printed nothing");
    return std::stod(text);
}

pid_t startViewer(const std::string& viewer, const std::string& output,
                  std::vector<std::string> windowWords = {})
{
    windowWords.insert(windowWords.begin(), viewer);
    const auto pid = output.empty()
                         ? platform::spawnProgram(windowWords)
                         : platform::spawnProgram(
                               {"/bin/sh", "-c", "exec \"$0\" --print >\"$1\"", viewer, output});
    if (!pid)
        throw std::runtime_error("cannot start " + viewer);
    return pid.value();
}

// Milliseconds of the day of a line's "hh:mm:ss.zzz".
long parseTime(const std::string& line)
{
    if (line.size() < 12 || line[2] != ':' || line[5] != ':' || line[8] != '.')
        throw std::runtime_error("print mode: no time in " + line);
    const auto number = [&](std::size_t at, std::size_t digits) {
        return std::stol(line.substr(at, digits));
    };
    return ((number(0, 2) * 60 + number(3, 2)) * 60 + number(6, 2)) * 1000 + number(9, 3);
}

// Every line there once, in order, and the times never going back (a midnight aside).
void checkPrinted(const std::string& output, long count)
{
    std::ifstream in(output);
    std::string line;
    long seen = 0;
    long lastTime = -1;
    while (std::getline(in, line)) {
        const auto text = line.substr(line.rfind('\t') + 1);
        if (text != lineText(seen))
            throw std::runtime_error("print mode: line " + std::to_string(seen) + " is " + text);
        const long time = parseTime(line);
        if (time < lastTime && lastTime - time < 12 * 3600 * 1000)
            throw std::runtime_error("print mode: time goes back at line " + std::to_string(seen) +
                                     ": " + line);
        lastTime = time;
        ++seen;
    }
    if (seen != count)
        throw std::runtime_error("print mode: " + std::to_string(seen) + " lines of " +
                                 std::to_string(count));
}

long residentKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    throw std::runtime_error("no VmRSS for the viewer");
}

// The viewer's resident size once it has settled after the lines sent so far.
long settledResidentKiB(pid_t pid)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return residentKiB(pid);
}

long parseCount(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 100'000'000)
        throw std::invalid_argument(std::string("not a count: ") + text);
    return value;
}

} // namespace

int main(int argc, char** argv)
try {
    long lines = 100'000;
    long rounds = 3;
    long memoryLines = 1'000'000;
    long stretches = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = parseCount(argv[i + 1]);
        if (option == "--lines")
            lines = std::max(value, 1L);
        else if (option == "--rounds")
            rounds = std::max(value, 1L);
        else if (option == "--memory-lines")
            memoryLines = value;
        else if (option == "--stretches")
            stretches = std::max(value, 1L);
        else
            throw std::invalid_argument("unknown option " + option);
    }
    const bool window = std::getenv("DISPLAY") != nullptr;

    char pattern[] = "/tmp/viewer-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no folder in /tmp");
    const std::string root = pattern;
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    const std::string folder = trace::viewerSocketFolder();
    platform::makePrivateFolder(folder);
    const std::string socketPath = trace::mainSocketPath(folder);
    const std::string output = root + "/printed.txt";

    std::vector<double> floor, python, print, shown;
    long printResident = 0;
    // Rounds go through the contenders in turn, so that the machine's load falls on all alike.
    for (long round = 0; round < rounds; ++round) {
        const pid_t server = startFloorServer(socketPath);
        waitForSocket(socketPath, server);
        floor.push_back(sendLines(socketPath, 0, lines));
        stop(server);
        std::filesystem::remove(socketPath);

        python.push_back(pythonRoundTrip(socketPath, lines, output));

        const pid_t printer = startViewer(TRACE_VIEWER_PATH, output);
        waitForSocket(socketPath, printer);
        print.push_back(sendLines(socketPath, 0, lines));
        printResident = std::max(printResident, settledResidentKiB(printer));
        stop(printer);
        checkPrinted(output, lines);

        if (window) {
            const pid_t viewer = startViewer(TRACE_VIEWER_PATH, {});
            waitForSocket(socketPath, viewer);
            shown.push_back(sendLines(socketPath, 0, lines));
            stop(viewer);
        }
    }
    std::printf("%ld lines of %zu bytes, medians of %ld rounds (best in brackets)\n\n", lines,
                kRecordSize, rounds);
    std::printf("| contender | us/line | x floor |\n|---|---:|---:|\n");
    const double floorMedian = median(floor);
    const auto row = [&](const char* what, const std::vector<double>& figures) {
        std::printf("| %s | %.1f (%.1f) | %.2f |\n", what, median(figures),
                    *std::min_element(figures.begin(), figures.end()),
                    median(figures) / floorMedian);
    };
    row("floor: a server that answers at once", floor);
    row("round_trip.py: both ends in Python", python);
    row("trace-viewer --print, output to a file", print);
    if (window)
        row("trace-viewer, window shown", shown);
    else
        std::printf("(no DISPLAY: window mode left out)\n");
    std::printf(
        "\nprint mode's resident size after %ld lines: %ld KiB (the largest of %ld rounds)\n",
        lines, printResident, rounds);

    if (window && memoryLines > 0) {
        const pid_t viewer =
            startViewer(TRACE_VIEWER_PATH, {}, {"--history-lines", std::to_string(memoryLines)});
        waitForSocket(socketPath, viewer);
        sendLines(socketPath, 0, 1000);
        const long before = settledResidentKiB(viewer);
        sendLines(socketPath, 1000, memoryLines);
        const long full = settledResidentKiB(viewer);
        // Stretches of half the history each, all replacing: where the size settles.
        std::vector<long> replaced;
        double replacing = 0;
        for (long stretch = 0; stretch < stretches; ++stretch) {
            replacing = sendLines(socketPath, 1000 + memoryLines + stretch * (memoryLines / 2),
                                  memoryLines / 2);
            replaced.push_back(settledResidentKiB(viewer));
        }
        stop(viewer);
        const double text = static_cast<double>(kTextSize);
        const double perLine =
            static_cast<double>(full - before) * 1024.0 / static_cast<double>(memoryLines);
        std::printf("\nwindow's resident size: %ld KiB after 1000 lines, %ld KiB after %ld more: "
                    "%.0f bytes a line, %.0f beyond its %zu bytes of text\n",
                    before, full, memoryLines, perLine, perLine - text, kTextSize);
        std::printf("the oldest dropped since, after each %ld more:", memoryLines / 2);
        for (const long kib : replaced)
            std::printf(" %ld KiB (%+.1f %%)", kib,
                        100.0 * static_cast<double>(kib - full) / static_cast<double>(full));
        std::printf("; %.1f us a line in the last stretch\n", replacing);
    }
    std::filesystem::remove_all(root);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "viewer_bench: %s\n", error.what());
    return 1;
}
