#include "trace/ViewerSearch.h"

#include "platform/system/UnixSocket.h"
#include "trace/ViewerConfig.h"
#include "trace/ViewerLink.h"

namespace trace {
namespace {

using Watch = std::variant<platform::PathChangeWatch, platform::PathStatusWatch>;

Watch watchOn(SearchWatch kind, const std::string& socketFolder, const std::string& satellite,
              const std::string& main, const std::string& systemConfig)
{
    if (kind == SearchWatch::Status)
        return Watch(std::in_place_type<platform::PathStatusWatch>,
                     std::vector<std::string>{socketFolder, satellite, main, systemConfig});
    return Watch(std::in_place_type<platform::PathChangeWatch>,
                 std::vector<platform::PathChangeWatch::Path>{
                     {socketFolder}, {satellite}, {main}, {systemConfig, true}});
}

} // namespace

ViewerSearch::ViewerSearch(std::string socketFolder, std::string systemConfig, SearchWatch watch)
    : socketFolder_(std::move(socketFolder)), satelliteSocket_(satelliteSocketPath(socketFolder_)),
      mainSocket_(mainSocketPath(socketFolder_)), systemConfig_(std::move(systemConfig)),
      watch_(watchOn(watch, socketFolder_, satelliteSocket_, mainSocket_, systemConfig_))
{
}

void ViewerSearch::update(std::uint64_t now)
{
    if (std::visit([now](auto& watch) { return watch.changedSinceLastLook(now); }, watch_))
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
