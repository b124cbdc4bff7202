#pragma once

#include <string>

namespace settings {

// The settings file's name: the executable's name with the first "." and the three characters
// after it taken out, then ".dat", in folder (which ends in "/").
std::string settingsFileName(const std::string& folder, const std::string& executablePath);

// The folder that keeps the settings file (all folders end in "/"): the executable's own folder
// for a copy that the user keeps in a folder of their own; configHome + "lettrix2000/" for an
// installed copy (its folder is installedBinFolder) and for a copy in a folder that is not the
// user's to write, so that no one, root included, writes settings into a system's program folder.
std::string settingsFolder(const std::string& exeFolder, bool exeFolderIsUsers,
                           const std::string& installedBinFolder, const std::string& configHome);

// The running program's settings file by that rule, for the folder this build installs into.
// Where that is the user's settings folder it is made here (mode 0700); where it cannot be, the
// save reports the file it could not write.
std::string settingsFilePath(const std::string& exeFolder, const std::string& executablePath);

} // namespace settings
