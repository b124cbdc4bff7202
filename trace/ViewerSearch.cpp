#include "trace/ViewerSearch.h"

#include "platform/system/UnixSocket.h"
#include "trace/ViewerConfig.h"
#include "trace/ViewerLink.h"

namespace trace {

ViewerSearch::ViewerSearch(std::string socketFolder, std::string systemConfig)
    : socketFolder_(std::move(socketFolder)), satelliteSocket_(satelliteSocketPath(socketFolder_)),
      mainSocket_(mainSocketPath(socketFolder_)), systemConfig_(std::move(systemConfig)),
      watch_({{socketFolder_}, {satelliteSocket_}, {mainSocket_}, {systemConfig_, true}})
{
}

void ViewerSearch::update(std::uint64_t now)
{
    if (watch_.changedSinceLastLook(now))
        lookAgain();
}

void ViewerSearch::lookAgain()
{
    const bool folderPrivate = platform::isPrivateFolder(socketFolder_);
    satelliteThere_ = folderPrivate && platform::socketFileAt(satelliteSocket_);
    mainThere_ = folderPrivate && platform::socketFileAt(mainSocket_);
    commandLine_ = readViewerCommandLine(systemConfig_);
}

} // namespace trace
