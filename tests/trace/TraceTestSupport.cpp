/*
 * Gives trace tests a private environment, real viewer processes and a fake viewer to talk to.
 * TraceEnvironment sets variables that processes started later inherit, so SetUp() has to come
 * before a ViewerProcess is made. ViewerProcess reads the viewer's output through a non-blocking
 * pipe and its errors from a file in memory, each gathered in a buffer. FakeViewer serves its
 * socket on a thread that a byte in the stop_ pipe ends. The free functions probe or stop whatever
 * listens on a socket, take printed lines apart and run code as another user.
 */
#include "tests/trace/TraceTestSupport.h"

#include "tests/support/MarkedProcesses.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Inherited by every process that the test starts, however far down.
constexpr const char* kMark = "LETTRIX_TRACE_TEST";

// Appends what can be read now; false once the pipe has ended.
bool drain(int fd, std::string& buffer)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0)
            buffer.append(chunk, static_cast<std::size_t>(got));
        else
            return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

} // namespace

void TraceEnvironment::SetUp()
{
    ASSERT_EQ(mkdir(root_.at("run").c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", root_.at("run").c_str(), 1);
    setenv(kMark, root_.path().c_str(), 1);
    setenv("TRACE_VIEWER_USER_CONFIG", root_.at("client.ini").c_str(), 1);
    setenv("TRACE_VIEWER_SYSTEM_CONFIG", root_.at("viewer.ini").c_str(), 1);
    // The viewer's own settings, never the user's.
    setenv("XDG_CONFIG_HOME", root_.at("config").c_str(), 1);
}

void TraceEnvironment::TearDown()
{
    // The mark's value is this test's own folder, so processes of another test with a different
    // folder do not match.
    testsupport::endMarkedProcesses(std::string(kMark) + "=" + root_.path());
    unsetenv(kMark);
}

void TraceEnvironment::writeUserConfig(const std::string& text) const
{
    testsupport::writeFile(root_.at("client.ini"), text);
}

void TraceEnvironment::writeSystemConfig(const std::string& text) const
{
    testsupport::writeFile(root_.at("viewer.ini"), text);
}

void TraceEnvironment::setExePath(const std::string& commandLine) const
{
    // The command line is written as given: quotes around a path with spaces are up to the caller.
    writeSystemConfig("[Viewer]\r\nExePath=" + commandLine + "\r\n");
}

std::string viewerPath()
{
    return TRACE_VIEWER_PATH;
}

// Only this constructor can set started_; the one it delegates to leaves it false even when the
// viewer runs. Each attempt opens a connection and drops it at once, so the viewer may see one
// that sends nothing.
ViewerProcess::ViewerProcess(const std::vector<std::string>& arguments,
                             const std::string& socketPath)
    : ViewerProcess(arguments)
{
    if (pid_ < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (connectRaw(socketPath)) {
            started_ = true;
            return;
        }
        // A zero timeout looks once without sleeping. A viewer that has already ended cannot open
        // its socket, so the wait stops before the ten seconds are up.
        if (waitForExit(std::chrono::milliseconds(0)) != -1)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ViewerProcess::ViewerProcess(const std::vector<std::string>& arguments, Errors errors)
{
    // Standard error goes to a file in memory, which the viewer can always write: a pipe that
    // the test does not read while the viewer reports a flood of bad records would stop it.
    err_ = memfd_create("viewer-errors", MFD_CLOEXEC);
    int out[2];
    if (err_ < 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry the close-on-exec flag, so the viewer keeps descriptors
    // 1 and 2 while the originals close in it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors == Errors::WithOutput ? out[1] : err_, 2);
    std::vector<std::string> words{viewerPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A session of its own, as a viewer has: a viewer stopped by a test in a process group that
    // another process's end leaves orphaned would be sent SIGHUP and SIGCONT.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int error = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its writing end, or the pipe would never report its end after the
    // viewer has gone.
    close(out[1]);
    out_ = out[0];
    // Only the reading end becomes non-blocking; the viewer's writes still block when the pipe is
    // full.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    // posix_spawn may leave pid_ unspecified when it fails, and the other methods take -1 as no
    // process.
    if (error != 0)
        pid_ = -1;
}

ViewerProcess::~ViewerProcess()
{
    stop();
    if (out_ >= 0)
        close(out_);
    if (err_ >= 0)
        close(err_);
}

// Lines already buffered are still returned after the pipe has ended, one per call. A last piece
// without a newline stays in outBuffer_ and gives nothing. With a zero timeout the pipe is still
// looked at once.
std::optional<std::string> ViewerProcess::nextLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const bool open = drain(out_, outBuffer_);
        if (const auto end = outBuffer_.find('\n'); end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!open || left.count() <= 0)
            return std::nullopt;
        pollfd wait{out_, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left.count()));
    }
}

// The size of errBuffer_ doubles as the reading position: with 100 bytes gathered, the next pread
// starts at offset 100. So errBuffer_ must never be shortened. pread also leaves alone the file
// offset, which the viewer's writes share.
bool ViewerProcess::readNewErrors()
{
    char chunk[4096];
    bool grew = false;
    for (;;) {
        const ssize_t got = pread(err_, chunk, sizeof chunk, static_cast<off_t>(errBuffer_.size()));
        if (got <= 0)
            return grew;
        errBuffer_.append(chunk, static_cast<std::size_t>(got));
        grew = true;
    }
}

// Returns all errors since the start, not just the new ones. The wait ends at the first growth, so
// text written a little later is found by the next call.
std::string ViewerProcess::errorOutput(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!readNewErrors() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return errBuffer_;
}

int ViewerProcess::stop()
{
    if (pid_ < 0)
        return -1;
    kill(pid_, SIGTERM);
    return waitForExit(std::chrono::milliseconds(10000));
}

// Once the viewer is reaped, pid_ becomes -1 and later calls return the stored status without
// waiting. An end by signal gives 128 plus its number: 143 for SIGTERM, which is 15. On a timeout
// the viewer keeps running.
int ViewerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (pid_ < 0)
        return exitStatus_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // The viewer can write no more now, so this gathers the rest of its errors.
    readNewErrors();
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitStatus_;
}

// With the only reading end closed, the viewer's next write to the pipe meets SIGPIPE or EPIPE.
// nextLine() can afterwards return only lines that were already buffered.
void ViewerProcess::closeOutput()
{
    if (out_ >= 0)
        close(out_);
    out_ = -1;
}

void ViewerProcess::signal(int number) const
{
    if (pid_ > 0)
        kill(pid_, number);
}

FakeViewer::FakeViewer(const std::string& path, Behaviour behaviour)
    : path_(path), behaviour_(behaviour)
{
    platform::makePrivateFolder(std::filesystem::path(path).parent_path().string());
    listener_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most all but the last byte is copied, so the zeroed address keeps its terminator.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (pipe2(stop_, O_CLOEXEC) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0) {
        close(listener_);
        listener_ = -1;
        return;
    }
    // The socket is bound and listening before the thread starts, so a client can connect as soon
    // as the constructor returns.
    thread_ = std::thread([this] { serve(); });
}

FakeViewer::~FakeViewer()
{
    // The thread sleeps in poll without a limit, and the byte wakes it. It must be joined before
    // the descriptors are closed, as it still uses them.
    if (thread_.joinable()) {
        [[maybe_unused]] const auto written = write(stop_[1], "s", 1);
        thread_.join();
    }
    for (const int fd : {listener_, stop_[0], stop_[1]})
        if (fd >= 0)
            close(fd);
    unlink(path_.c_str());
}

// Entry 0 of watched is the stop pipe and entry 1 the listener, unless connections are never
// accepted; the connections follow. firstConnection is therefore 2, or 1 under NeverAccepts, and
// the listener is then not polled at all.
void FakeViewer::serve()
{
    std::vector<pollfd> watched{{stop_[0], POLLIN, 0}};
    if (behaviour_ != Behaviour::NeverAccepts)
        watched.push_back({listener_, POLLIN, 0});
    const std::size_t firstConnection = watched.size();
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        if (watched[0].revents)
            break;
        if (firstConnection > 1 && (watched[1].revents & POLLIN)) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                ++connectionsAccepted_;
                if (behaviour_ == Behaviour::HangsUpAtOnce)
                    close(connection);
                else
                    watched.push_back({connection, POLLIN, 0});
            }
        }
        for (std::size_t i = firstConnection; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            // The socket keeps record boundaries, so one successful recv is one record.
            if (recv(watched[i].fd, buffer.data(), buffer.size(), 0) > 0) {
                // The increment stands first in the condition so that records are counted under
                // every behaviour.
                if (++recordsRead_ <= 2 && behaviour_ == Behaviour::AnswersTwoThenLeaves) {
                    // The file goes before the second answer is sent: a sender that has the answer
                    // can then no longer find the socket.
                    if (recordsRead_ == 2)
                        unlink(path_.c_str());
                    send(watched[i].fd, "\1", 1, MSG_NOSIGNAL);
                }
                continue;
            }
            // Stored as a plain tick count, which an atomic can hold; lastHangUp() turns it back
            // into a time point.
            lastHangUp_ = std::chrono::steady_clock::now().time_since_epoch().count();
            close(watched[i].fd);
            // Erasing moves the next connection into this place, so i steps back: with i at 2 it
            // drops to 1, and the loop's increment returns to 2.
            watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i--));
        }
    }
    for (std::size_t i = firstConnection; i < watched.size(); ++i)
        close(watched[i].fd);
}

// Returns an empty descriptor where nothing accepts the connection. A receive on the result gives
// up after five seconds, so a silent listener cannot hang the test.
platform::FileDescriptor connectRaw(const std::string& path)
{
    platform::FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return {};
    timeval limit{5, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

void stopListener(const std::string& socketPath)
{
    const auto fd = connectRaw(socketPath);
    if (!fd)
        return;
    // For the connecting side, these are the credentials of the process that called listen, which
    // is how its pid is found without being told.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0)
        return;
    kill(peer.pid, SIGTERM);
    // The client's viewer is a child of the test process: reap it, or see it gone.
    for (int i = 0; i < 2000; ++i) {
        // A child is gone once waitpid returns its pid. For a process that is not a child, waitpid
        // fails with ECHILD, and signal 0 then only asks whether it still exists. 2000 rounds of 5
        // ms give it about ten seconds.
        if (waitpid(peer.pid, nullptr, WNOHANG) == peer.pid ||
            (errno == ECHILD && kill(peer.pid, 0) != 0))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Accepts exactly two tabs. For "t", "app" and "hi" joined by tabs, the tabs are at 1 and 5, so
// the application is the 3 characters from 2 and the text starts at 6. Either field may be empty.
std::optional<PrintedRecord> parsePrinted(const std::string& line)
{
    const auto first = line.find('\t');
    if (first == std::string::npos)
        return std::nullopt;
    const auto second = line.find('\t', first + 1);
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
        return std::nullopt;
    return PrintedRecord{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

bool canSwitchUser()
{
    return geteuid() == 0;
}

// The exit status carries only the low 8 bits of what body returns. A result of 99 also stands for
// a failed switch, so body should not use it.
int runAsOtherUser(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        // The effective user is what SO_PEERCRED reports; the file-system user stays root so
        // that the test's private folders can still be reached.
        if (setegid(65534) != 0 || seteuid(65534) != 0)
            _exit(99);
        // seteuid moves the file-system user along, so this has to follow it. It is allowed
        // because the saved user is still root.
        setfsuid(0);
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool sigpipeEndsTheProcess()
{
    struct sigaction pipe {};
    // With a null new action, sigaction only reads the current one and changes nothing.
    return sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL;
}
