#pragma once

#include <fcntl.h>
#include <unistd.h>

// Keeps the process's current directory across a test that moves it.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : fd_(open(".", O_RDONLY | O_DIRECTORY)) {}
    ~KeepCurrentFolder()
    {
        if (fd_ >= 0) {
            [[maybe_unused]] const int ignored = fchdir(fd_);
            close(fd_);
        }
    }
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

private:
    int fd_;
};
