#pragma once

#include "platform/system/UnixSocket.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace trace {

// The viewers that let a line of the current run wait past the time limit, so that the run's
// later lines for them are dropped at once. A viewer is known by the socket file it listens on
// and by its process: a viewer started afresh in its place, another process with another socket
// file, is tried.
class HungViewers {
public:
    // process 0: not known (the wait was for the connection itself).
    void remember(const platform::SocketFileId& socketFile, pid_t process);
    void forget() { viewers_.clear(); }

    // The socket at the path is one remembered here, and its process still runs.
    bool holdsSocketAt(const std::string& path) const;

private:
    struct Viewer {
        platform::SocketFileId socketFile;
        pid_t process = 0;
    };
    std::vector<Viewer> viewers_;
};

} // namespace trace
