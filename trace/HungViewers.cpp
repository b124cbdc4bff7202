/*
 * Keeps the viewers that let a line wait too long and tells whether a path still leads to one, by
 * the file's identity.
 */
#include "trace/HungViewers.h"

#include "platform/system/Spawn.h"

#include <algorithm>

namespace trace {

void HungViewers::remember(const platform::SocketFileId& socketFile, pid_t process)
{
    viewers_.push_back({socketFile, process});
}

bool HungViewers::holdsSocketAt(const std::string& path) const
{
    if (viewers_.empty())
        return false;
    const auto there = platform::socketFileAt(path);
    // With process 0 the socket file alone decides.
    return there && std::any_of(viewers_.begin(), viewers_.end(), [&](const Viewer& viewer) {
               return viewer.socketFile == there.value() &&
                      (viewer.process == 0 || platform::processExists(viewer.process));
           });
}

} // namespace trace
