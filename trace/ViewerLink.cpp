/*
 * Works out where client and viewer meet and where their settings lie, afresh from the environment
 * on each call. Two processes meet only where they see the same XDG_RUNTIME_DIR, or both fall back
 * to the folder in /tmp.
 */
#include "trace/ViewerLink.h"

#include "platform/system/UserFolders.h"

#include <cstdlib>
#include <unistd.h>

namespace trace {
namespace {

// An environment value that names an absolute path; relative ones are ignored, as XDG asks.
const char* absolutePathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

} // namespace

std::string viewerSocketFolder()
{
    if (const char* runtime = absolutePathFromEnvironment("XDG_RUNTIME_DIR"))
        return std::string(runtime) + "/trace-viewer";
    // The effective user id keeps users apart: user 1000 gets /tmp/trace-viewer-1000.
    return "/tmp/trace-viewer-" + std::to_string(geteuid());
}

std::string mainSocketPath(const std::string& folder)
{
    return folder + "/main.sock";
}

std::string satelliteSocketPath(const std::string& folder)
{
    return folder + "/satellite.sock";
}

std::string userConfigPath()
{
    // An empty value counts as unset, but a relative path is taken as it stands.
    if (const char* path = std::getenv("TRACE_VIEWER_USER_CONFIG"); path && *path)
        return path;
    return platform::configHome() + "/trace-viewer/client.ini";
}

std::string systemConfigPath()
{
    if (const char* path = std::getenv("TRACE_VIEWER_SYSTEM_CONFIG"); path && *path)
        return path;
    return "/etc/trace-viewer/viewer.ini";
}

} // namespace trace
