#include "SettingsFileName.h"

namespace settings {

std::string settingsFileName(const std::string& exeFolder, const std::string& executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    std::string name =
        slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot, 4);
    return exeFolder + name + ".dat";
}

} // namespace settings
