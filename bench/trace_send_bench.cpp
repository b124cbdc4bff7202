// Cost of SendTraceMessage: without a viewer (the search that every send repeats, answered from
// the kernel's watch on the viewer's paths, from their status looked at each millisecond, and
// without a watch) and with a viewer in print mode, against a rename for scale; and what making
// and taking down a client costs with each watch.
//   trace_send_bench [sends]   (default 200000; the viewer part uses a tenth of them)

#include "platform/system/Spawn.h"
#include "tests/support/NoFileLeft.h"
#include "trace/TraceIntf.h"
#include "trace/ViewerLink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double nanosecondsEach(Clock::duration elapsed, long count)
{
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           static_cast<double>(count);
}

void timeSends(const char* what, long sends, TTraceViewerClient client = TTraceViewerClient())
{
    const std::string line = "/home/user/Documents/Some Folder/PHOTO 0001.JPG";
    const auto start = Clock::now();
    for (long i = 0; i < sends; ++i)
        client.SendTraceMessage(line);
    const double each = nanosecondsEach(Clock::now() - start, sends);
    std::printf("%-52s %9.0f ns/send  %12.0f sends/s\n", what, each, 1e9 / each);
}

void timeRenames(const std::string& folder, long count)
{
    const std::string a = folder + "/A.TXT";
    const std::string b = folder + "/a.txt";
    std::ofstream(a) << "x";
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i)
        std::rename(i % 2 ? b.c_str() : a.c_str(), i % 2 ? a.c_str() : b.c_str());
    const double each = nanosecondsEach(Clock::now() - start, count);
    std::printf("%-52s %9.0f ns each\n", ("rename() in " + folder).c_str(), each);
}

// What a search that looks at the paths costs at least without a viewer: one look for the socket
// folder and one for the viewer's settings file, both missing.
void timeMissingLookups(const std::string& folder, const std::string& config, long count)
{
    struct stat info {};
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
        lstat(folder.c_str(), &info);
        stat(config.c_str(), &info);
    }
    std::printf("%-52s %9.0f ns\n", "looking: lstat + stat of two missing paths",
                nanosecondsEach(Clock::now() - start, count));
}

// The floor of a search answered from a watch: one read of its empty queue.
void timeEmptyQueueReads(const std::string& folder, long count)
{
    const int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(queue, folder.c_str(), IN_CREATE | IN_DELETE);
    char buffer[4096];
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i)
        if (read(queue, buffer, sizeof buffer) > 0)
            std::abort();
    std::printf("%-52s %9.0f ns\n", "floor: one read of an empty inotify queue",
                nanosecondsEach(Clock::now() - start, count));
    close(queue);
}

// A client made and taken down with one send between, as a short run's process does: the kernel's
// watch makes its end wait for the kernel to take the watch down.
void timeClientLife(const char* what, trace::SearchWatch watch, long count)
{
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i)
        TTraceViewerClient(trace::kViewerTimeout, watch).SendTraceMessage("one");
    std::printf("%-52s %9.0f us\n", what, nanosecondsEach(Clock::now() - start, count) / 1000);
}

// A client made while no file descriptor is left has no watch: it looks at the paths each send.
TTraceViewerClient clientWithoutWatch()
{
    const testsupport::NoFileLeft noFile;
    return TTraceViewerClient();
}

} // namespace

int main(int argc, char** argv)
{
    const long sends = argc > 1 ? std::stol(argv[1]) : 200000;
    char pattern[] = "/tmp/trace-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string runtime = root + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TRACE_VIEWER_USER_CONFIG", (root + "/client.ini").c_str(), 1);
    setenv("TRACE_VIEWER_SYSTEM_CONFIG", (root + "/viewer.ini").c_str(), 1);

    timeMissingLookups(trace::viewerSocketFolder(), root + "/viewer.ini", sends);
    timeEmptyQueueReads(root, sends);
    timeSends("no viewer: no socket folder, no viewer.ini", sends);
    timeSends("the same, no watch: the paths looked at", sends, clientWithoutWatch());
    timeSends("the same, the paths' status looked at each ms", sends,
              TTraceViewerClient(trace::kViewerTimeout, trace::SearchWatch::Status));
    timeClientLife("a client's life, the kernel's watch", trace::SearchWatch::Kernel, 50);
    timeClientLife("a client's life, the paths' status", trace::SearchWatch::Status, 50);
    mkdir(trace::viewerSocketFolder().c_str(), 0700);
    timeSends("no viewer: empty socket folder, no viewer.ini", sends);
    std::ofstream(root + "/viewer.ini") << "[Viewer]\r\nExePath=\r\n";
    timeSends("no viewer: empty socket folder, ExePath empty", sends);

    // The viewer in print mode, its output thrown away.
    const auto viewer = platform::spawnProgram(
        {"/bin/sh", "-c", "exec \"$0\" --print >/dev/null", TRACE_VIEWER_PATH});
    const std::string socket = trace::mainSocketPath(trace::viewerSocketFolder());
    for (int i = 0; i < 1000 && access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (viewer && access(socket.c_str(), F_OK) == 0)
        timeSends("viewer in print mode", sends / 10);
    if (viewer) {
        kill(viewer.value(), SIGTERM);
        waitpid(viewer.value(), nullptr, 0);
    }

    timeRenames(root, sends);
    if (access("/dev/shm", W_OK) == 0) {
        char shmPattern[] = "/dev/shm/trace-bench-XXXXXX";
        const std::string shm = mkdtemp(shmPattern);
        timeRenames(shm, sends);
        std::filesystem::remove_all(shm);
    }
    std::filesystem::remove_all(root);
    return 0;
}
