#include "ViewerConfig.h"

#include "ViewerLink.h"
#include "settings/IniFile.h"

#include <sys/stat.h>

namespace trace {

bool bypassFromText(std::string_view text)
{
    return settings::parseDecimal(text).value_or(0) != 0;
}

bool readBypassSatellite()
{
    return bypassFromText(settings::readProfileString(userConfigPath(), "Client", "ByPass", ""));
}

std::string readViewerCommandLine()
{
    // Read at every send that finds no viewer; where the viewer is not installed the file is
    // missing, and one stat is all that costs.
    const std::string path = systemConfigPath();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    return settings::readProfileString(path, "Viewer", "ExePath", "");
}

} // namespace trace
