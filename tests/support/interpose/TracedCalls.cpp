/*
 * Records flushes and renames while tracing is on, then passes each call to the real function. The
 * replaced functions go through recordFlush() or recordRename() to record(), which appends to the
 * one shared Trace under its lock. Recording comes before the real call, so calls that then fail
 * are listed as well. startTracingCalls() begins with an empty list, and stopTracingCalls() hands
 * the list over.
 */
#include "tests/support/interpose/TracedCalls.h"

#include "tests/support/interpose/NextSymbol.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

struct Trace {
    bool on = false;
    std::string watched;
    std::vector<testsupport::TracedCall> calls;
};

// Made at first use: the C library's own users may call these before this library's static
// objects would be made.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

Trace& trace()
{
    static Trace state;
    return state;
}

std::optional<testsupport::FileNumbers> numbersOf(const struct stat& status)
{
    return testsupport::FileNumbers{status.st_dev, status.st_ino};
}

std::optional<testsupport::FileNumbers> numbersAt(int folder, const char* path)
{
    // A symbolic link is looked at itself, not its target, as rename moves the link.
    struct stat status {};
    if (fstatat(folder, path, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return numbersOf(status);
}

// The watched path is looked up under the lock, so that its state and the place in the list belong
// together. The lock is not recursive: nothing called while it is held may be one of the functions
// replaced here.
void record(testsupport::TracedCall::Kind kind, std::optional<testsupport::FileNumbers> file,
            const char* from = "", const char* to = "")
{
    const std::lock_guard<std::mutex> held(lock());
    Trace& state = trace();
    if (state.on)
        state.calls.push_back({kind, file, from, to, numbersAt(AT_FDCWD, state.watched.c_str())});
}

void recordFlush(int fd)
{
    struct stat status {};
    // A descriptor that cannot be examined is still recorded, without file numbers.
    record(testsupport::TracedCall::Kind::Flush,
           fstat(fd, &status) == 0 ? numbersOf(status) : std::nullopt);
}

void recordRename(int fromFolder, const char* from, const char* to)
{
    // This must run before the real rename, while the old name still leads to the file.
    record(testsupport::TracedCall::Kind::Rename, numbersAt(fromFolder, from), from, to);
}

} // namespace

namespace testsupport {

void startTracingCalls(const std::string& watchedPath)
{
    const std::lock_guard<std::mutex> held(lock());
    trace() = {true, watchedPath, {}};
}

std::vector<TracedCall> stopTracingCalls()
{
    const std::lock_guard<std::mutex> held(lock());
    trace().on = false;
    // The list is left moved-from; the next start assigns a whole new Trace.
    return std::move(trace().calls);
}

} // namespace testsupport

extern "C" {

int fsync(int fd)
{
    static const auto real = testsupport::nextSymbol<int (*)(int)>("fsync");
    recordFlush(fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = testsupport::nextSymbol<int (*)(int)>("fdatasync");
    recordFlush(fd);
    return real(fd);
}

int rename(const char* from, const char* to)
{
    static const auto real = testsupport::nextSymbol<int (*)(const char*, const char*)>("rename");
    recordRename(AT_FDCWD, from, to);
    return real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real =
        testsupport::nextSymbol<int (*)(int, const char*, int, const char*)>("renameat");
    recordRename(fromFolder, from, to);
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    static const auto real =
        testsupport::nextSymbol<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    recordRename(fromFolder, from, to);
    return real(fromFolder, from, toFolder, to, flags);
}
}
