/*
 * Finds the user's XDG folders and checks or creates folders for the user's files. configHome and
 * stateHome share userFolder, which tries the environment first and the home folder next.
 */
#include "platform/system/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// An environment value that names an absolute path; relative ones are ignored, as XDG asks.
const char* absolutePathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string homeFolder()
{
    if (const char* home = absolutePathFromEnvironment("HOME"))
        return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// $name where it names an absolute path, else the folder below the home.
std::string userFolder(const char* name, const char* belowHome)
{
    if (const char* folder = absolutePathFromEnvironment(name))
        return folder;
    std::string home = homeFolder();
    // The names added start with "/", so a home of "/" becomes empty and gives "/.config", not
    // "//.config".
    if (home.back() == '/')
        home.pop_back();
    return home + belowHome;
}

} // namespace

std::string configHome()
{
    return userFolder("XDG_CONFIG_HOME", "/.config");
}

std::string stateHome()
{
    return userFolder("XDG_STATE_HOME", "/.local/state");
}

bool isOwnWritableFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool makeUserFolders(const std::string& path)
{
    // Starting at 1 skips the leading "/". For "/a/b" the passes make "/a" and then, with end at
    // npos, the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    struct stat info {};
    // EEXIST is also what mkdir gives for a plain file, so the end result is checked once more.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
