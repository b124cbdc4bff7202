/*
 * Gives a test its own folder under /tmp, deleted with all its contents when the object is
 * destroyed, and a guard that returns the process to its starting directory. Names passed in are
 * relative to the folder's root, and a parent folder has to be made before what goes into it.
 */
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A folder of its own for one test, named in mixed case, removed afterwards.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array.
        char name[] = "/tmp/Lettrix Scratch-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("no scratch folder");
        root_ = name;
    }
    ~Scratch()
    {
        std::error_code ignored;
        // The error_code overload reports a failure without throwing, as a destructor must.
        std::filesystem::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& root() const { return root_; }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    void file(const std::string& relative, mode_t mode = 0644) const
    {
        const int fd = open(at(relative).c_str(), O_CREAT | O_WRONLY, mode);
        if (fd < 0)
            throw std::runtime_error("cannot create " + relative);
        close(fd);
    }
    void folder(const std::string& relative) const
    {
        if (mkdir(at(relative).c_str(), 0755) != 0)
            throw std::runtime_error("cannot create folder " + relative);
    }

private:
    std::string root_;
};

// Keeps the process's current directory across a test that moves it.
class KeepCurrentFolder {
public:
    // If open fails, fd_ is -1 and the destructor does nothing.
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
