/*
 * Words what a click would do, or why a run renamed nothing. Both functions name the folder
 * through shown() and describe a read error with the list's own text, so the two messages agree.
 */
#include "app/ClickText.h"

#include "browse/FileListing.h"

namespace app {

namespace {

std::string shown(const std::string& folder)
{
    return folder.empty() ? "/" : folder;
}

} // namespace

std::string clickDescription(const std::optional<std::string>& folder, std::size_t files,
                             int readError, bool lowerCase)
{
    // This test comes first because the later lines dereference the folder.
    if (!folder)
        return "Renames nothing: no folder is selected";
    // Tested before the count, so an unreadable folder is not reported as an empty one.
    if (readError)
        return "Renames nothing: " + shown(*folder) + " " + browse::cannotBeReadText(readError);
    if (files == 0)
        return "Renames nothing: " + shown(*folder) + " holds no files";
    const std::string count = files == 1 ? "the 1 file" : "the " + std::to_string(files) + " files";
    return "Renames " + count + " of " + shown(*folder) + " to " +
           (lowerCase ? "lowercase" : "UPPERCASE");
}

std::string unreadableFolderRunText(const std::string& folder, int readError)
{
    return "No file was renamed: " + shown(folder) + " " + browse::cannotBeReadText(readError);
}

} // namespace app
