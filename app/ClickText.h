#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace app {

// What a click on "Lettrix!" does, in words for assistive tools: "Renames the 12 files of
// /home/ana/Photos to lowercase", or why it renames nothing. The folder in folder path form,
// nothing while none is selected; readError as the list has it.
QString clickDescription(const std::optional<std::string>& folder, std::size_t files, int readError,
                         bool lowerCase);

// The box of a run in a folder that the list could not read.
QString unreadableFolderRunText(const std::string& folder, int readError);

} // namespace app
