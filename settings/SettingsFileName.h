#pragma once

#include <string>

namespace settings {

// The settings file beside the executable: the executable's name with the first "." and the
// three characters after it taken out, then ".dat", in exeFolder (which ends in "/").
std::string settingsFileName(const std::string& exeFolder, const std::string& executablePath);

} // namespace settings
