#include "ViewerConfig.h"

#include "ViewerLink.h"
#include "settings/IniFile.h"

#include <charconv>
#include <cstdint>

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
    return settings::readProfileString(systemConfigPath(), "Viewer", "ExePath", "");
}

} // namespace trace
