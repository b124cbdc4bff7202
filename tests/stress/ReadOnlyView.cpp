/*
 * Binds the folder to a second path and makes that path read-only, for as long as the object
 * lives.
 */
#include "tests/stress/ReadOnlyView.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stress {

ReadOnlyView::ReadOnlyView(const std::string& folder, std::string view) : view_(std::move(view))
{
    ::mkdir(view_.c_str(), 0755);
    if (::mount(folder.c_str(), view_.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot bind " + folder + ": " + std::strerror(errno));
    // Linux ignores MS_RDONLY in the call that creates a bind mount, so a remount has to set it.
    if (::mount(nullptr, view_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // Kept before umount2 can overwrite errno.
        const int error = errno;
        ::umount2(view_.c_str(), MNT_DETACH);
        throw std::runtime_error("cannot make " + view_ + " read-only: " + std::strerror(error));
    }
}

ReadOnlyView::~ReadOnlyView()
{
    ::umount2(view_.c_str(), MNT_DETACH);
    ::rmdir(view_.c_str());
}

} // namespace stress
