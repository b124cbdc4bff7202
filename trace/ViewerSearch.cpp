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
    if (!watch_.changedSinceLastLook(now))
        return;
    socketThere_ =
        platform::isPrivateFolder(socketFolder_) &&
        (platform::socketFileAt(satelliteSocket_) || platform::socketFileAt(mainSocket_));
    commandLine_ = readViewerCommandLine(systemConfig_);
}

} // namespace trace
