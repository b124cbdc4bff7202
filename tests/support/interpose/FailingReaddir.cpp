/*
 * Makes reads of one chosen folder fail after a set number of entries. ReaddirFailure stores the
 * folder's device and inode in the one shared Failure, and the replaced readdir and readdir64 ask
 * failureNow() before they reach the real function. The state holds a single folder, so only one
 * ReaddirFailure can be in force at a time. The lock guards that state and is not held during the
 * real calls.
 */
#include "tests/support/interpose/FailingReaddir.h"

#include "tests/support/interpose/NextSymbol.h"

#include <cerrno>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace {

struct Failure {
    bool on = false;
    dev_t device = 0;
    ino_t inode = 0;
    int entriesBefore = 0;
    int error = 0;
    // Counted per stream, so that each opening of the folder gets its own entriesBefore entries.
    std::unordered_map<DIR*, int> entriesGiven;
};

// Made at first use: the C library's own users may read folders before this library's
// static objects would be made.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

Failure& failure()
{
    static Failure state;
    return state;
}

// The errno with which this read of the stream fails, or 0: it gives an entry, and it is counted.
int failureNow(DIR* stream)
{
    const std::lock_guard<std::mutex> held(lock());
    Failure& state = failure();
    struct stat folder {};
    // Compared by device and inode, so the folder is recognised under whatever path it was opened.
    if (!state.on || fstat(dirfd(stream), &folder) != 0 || folder.st_dev != state.device ||
        folder.st_ino != state.inode)
        return 0;
    // With entriesBefore 2, the first two reads raise the count to 2 and the third fails, as does
    // each later one until a rewind.
    if (state.entriesGiven[stream] >= state.entriesBefore)
        return state.error;
    ++state.entriesGiven[stream];
    return 0;
}

template <typename Entry> Entry* readOrFail(DIR* stream, Entry* (*real)(DIR*))
{
    if (const int error = failureNow(stream)) {
        errno = error;
        return nullptr;
    }
    return real(stream);
}

// Closing must forget the stream too: a later opendir may return the same address, which would
// inherit the old count.
void forget(DIR* stream)
{
    const std::lock_guard<std::mutex> held(lock());
    failure().entriesGiven.erase(stream);
}

} // namespace

namespace testsupport {

ReaddirFailure::ReaddirFailure(const std::string& folder, int entriesBefore, int error)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return;
    const std::lock_guard<std::mutex> held(lock());
    failure() = {true, status.st_dev, status.st_ino, entriesBefore, error, {}};
    failing_ = true;
}

ReaddirFailure::~ReaddirFailure()
{
    const std::lock_guard<std::mutex> held(lock());
    failure() = {};
}

} // namespace testsupport

extern "C" {

dirent* readdir(DIR* stream)
{
    static const auto real = testsupport::nextSymbol<dirent* (*)(DIR*)>("readdir");
    return readOrFail(stream, real);
}

dirent64* readdir64(DIR* stream)
{
    static const auto real = testsupport::nextSymbol<dirent64* (*)(DIR*)>("readdir64");
    return readOrFail(stream, real);
}

void rewinddir(DIR* stream)
{
    static const auto real = testsupport::nextSymbol<void (*)(DIR*)>("rewinddir");
    forget(stream);
    real(stream);
}

int closedir(DIR* stream)
{
    static const auto real = testsupport::nextSymbol<int (*)(DIR*)>("closedir");
    forget(stream);
    return real(stream);
}
}
