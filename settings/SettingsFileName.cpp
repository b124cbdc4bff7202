/*
 * Builds the settings file's path in two separate steps, first the folder and then the name. The
 * rules for both work on text alone; settingsFilePath feeds them what the system reports about the
 * running program, and is the one place here that asks for a folder to be made.
 */
#include "settings/SettingsFileName.h"

#include "platform/system/UserFolders.h"

#include <filesystem>

namespace settings {
namespace {

std::string withFinalSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The install folder as /proc/self/exe would name it: links resolved.
std::string installedBinFolder()
{
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts do not exist, so a program that was
    // never installed still gets a folder to compare with.
    const auto resolved = std::filesystem::weakly_canonical(LETTRIX_INSTALL_BINDIR, error);
    return withFinalSlash(error ? std::string(LETTRIX_INSTALL_BINDIR) : resolved.string());
}

} // namespace

std::string settingsFileName(const std::string& folder, const std::string& executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    std::string name =
        slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    const std::size_t dot = name.find('.');
    // Erasing stops at the end of a short name: "tool.sh" leaves "tool", while "app.1.2.3" leaves
    // "app.3".
    if (dot != std::string::npos)
        name.erase(dot, 4);
    return folder + name + ".dat";
}

std::string settingsFolder(const std::string& exeFolder, bool exeFolderIsUsers,
                           const std::string& installedBinFolder, const std::string& configHome)
{
    if (exeFolderIsUsers && withFinalSlash(exeFolder) != withFinalSlash(installedBinFolder))
        return exeFolder;
    return withFinalSlash(configHome) + "lettrix2000/";
}

std::string settingsFilePath(const std::string& exeFolder, const std::string& executablePath)
{
    const std::string folder = settingsFolder(exeFolder, platform::isOwnWritableFolder(exeFolder),
                                              installedBinFolder(), platform::configHome());
    // Equal folders mean the executable's own, which already exists.
    if (folder != exeFolder)
        platform::makeUserFolders(folder);
    return settingsFileName(folder, executablePath);
}

} // namespace settings
