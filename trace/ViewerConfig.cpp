#include "trace/ViewerConfig.h"

#include "platform/system/FileExists.h"
#include "settings/IniFile.h"
#include "trace/ViewerLink.h"

namespace trace {

bool bypassFromText(std::string_view text)
{
    return settings::parseDecimal(text).value_or(0) != 0;
}

bool readBypassSatellite()
{
    return bypassFromText(settings::readProfileString(userConfigPath(), "Client", "ByPass", ""));
}

std::string readViewerCommandLine(const std::string& path)
{
    // Read at every send that finds no viewer; where the viewer is not installed the file is
    // missing, and one stat is all that costs.
    if (!platform::fileExists(path))
        return {};
    return settings::readProfileString(path, "Viewer", "ExePath", "");
}

} // namespace trace
