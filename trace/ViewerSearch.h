#pragma once

#include "platform/system/PathChangeWatch.h"
#include "platform/system/PathStatusWatch.h"

#include <cstdint>
#include <string>
#include <variant>

namespace trace {

// How the search learns that the viewer's paths changed: from the kernel's watch, which a send
// with nothing new does not even ask, or from the paths' status, looked at in each new
// millisecond, for a program that ends soon after its sends and would otherwise wait at its
// exit for the kernel to take its watch down.
enum class SearchWatch { Kernel, Status };

// What the viewer's paths hold, for the search that every send makes: whether a socket is there
// in the private sockets' folder, and the command line that would start the viewer. They are
// looked at again only where the watch on them says that they changed, which sees every change
// made a millisecond before the send began.
class ViewerSearch {
public:
    ViewerSearch(std::string socketFolder, std::string systemConfig,
                 SearchWatch watch = SearchWatch::Kernel);

    // At the start of every send, with its millisecond count: asks the watch, and looks again
    // where anything changed.
    void update(std::uint64_t now);
    // Looks again now, whatever the watch says.
    void lookAgain();

    // The socket of each window in the sockets' folder, while it is private.
    bool satelliteThere() const { return satelliteThere_; }
    bool mainThere() const { return mainThere_; }
    // [Viewer] ExePath, empty where the viewer counts as not installed.
    const std::string& commandLine() const { return commandLine_; }

    const std::string& socketFolder() const { return socketFolder_; }
    const std::string& satelliteSocket() const { return satelliteSocket_; }
    const std::string& mainSocket() const { return mainSocket_; }

private:
    std::string socketFolder_;
    std::string satelliteSocket_;
    std::string mainSocket_;
    std::string systemConfig_;
    std::variant<platform::PathChangeWatch, platform::PathStatusWatch> watch_;
    bool satelliteThere_ = false;
    bool mainThere_ = false;
    std::string commandLine_;
};

} // namespace trace
