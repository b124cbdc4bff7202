#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// No file descriptor left while this lives, so that no inotify instance can be made.
class NoFileLeft {
public:
    NoFileLeft()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowestFree);
        rlimit none = saved_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFileLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }
    NoFileLeft(const NoFileLeft&) = delete;
    NoFileLeft& operator=(const NoFileLeft&) = delete;

private:
    rlimit saved_{};
};

} // namespace testsupport
