#pragma once

#include "platform/system/FileIdentity.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Looks at the files of a list of names, in order, on a thread of its own ahead of the one who
// works through them, so that the look at each costs that one nothing but the wait where it
// catches up.
class FileLookAhead {
public:
    // The names stay alive and unchanged while it lives.
    FileLookAhead(int folder, std::vector<const std::string*> names);
    ~FileLookAhead();
    FileLookAhead(const FileLookAhead&) = delete;
    FileLookAhead& operator=(const FileLookAhead&) = delete;

    // Whether a file bore the name of that place in the list when it was looked at, and its
    // identity; the places are asked in order.
    bool lookedAt(std::size_t place, FileIdentity& identity);

private:
    void lookAtAll();

    int folder_;
    std::vector<const std::string*> names_;
    std::vector<FileIdentity> identities_;
    std::vector<char> found_;
    std::atomic<std::size_t> ready_{0};
    std::atomic<bool> stop_{false};
    std::jthread thread_;
};

} // namespace platform
