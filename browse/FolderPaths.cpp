/*
 * Builds and takes apart folder paths as plain text, without touching the disk.
 */
#include "browse/FolderPaths.h"

#include "browse/NameOrder.h"
#include "platform/system/SplitText.h"

namespace browse {

std::optional<std::string> folderPathOf(std::string_view absolute)
{
    // Without this test "a/b" would come out as "/a/b", since the pieces are joined with a leading
    // slash each.
    if (absolute.empty() || absolute[0] != '/')
        return std::nullopt;
    std::string folder;
    for (std::string_view name : pathComponents(absolute)) {
        folder += '/';
        folder += name;
    }
    return folder;
}

std::string childFolderPath(const std::string& folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += '/';
    path += name;
    return path;
}

std::string enterablePath(const std::string& folder)
{
    return folder + '/';
}

std::optional<std::string> parentFolderPath(const std::string& folder)
{
    if (folder.empty())
        return std::nullopt;
    // For "/a" the last slash is at 0, which gives the empty root path; "/a/b" gives "/a".
    return folder.substr(0, folder.find_last_of('/'));
}

std::vector<std::string_view> pathComponents(std::string_view folder)
{
    return platform::nonEmptyPieces(folder, '/');
}

bool isWithinIgnoringCase(std::string_view folder, std::string_view base)
{
    const std::vector<std::string_view> inner = pathComponents(folder);
    const std::vector<std::string_view> outer = pathComponents(base);
    if (outer.size() > inner.size())
        return false;
    // Comparing whole names keeps "/mnt/usb2" from counting as inside "/mnt/usb". A root base has
    // no names, so every folder lies within it.
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (!sameNameIgnoringCase(inner[i], outer[i]))
            return false;
    return true;
}

} // namespace browse
