#include "ViewerConfig.h"

#include "ViewerLink.h"
#include "settings/IniFile.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

namespace trace {

bool bypassFromText(std::string_view text)
{
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value != 0;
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
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    return settings::readProfileString(path, "Viewer", "ExePath", "");
}

} // namespace trace
