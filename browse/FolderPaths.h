#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// Folder paths in the form the tree reports them: no final "/", and the root as the empty
// string, so that folder + "/" + name is always a full path.

// A full path brought into that form ("//a/b/" gives "/a/b", "/" gives ""); nothing for a
// path that is not absolute.
std::optional<std::string> folderPathOf(std::string_view absolute);

// The path of a subfolder.
std::string childFolderPath(const std::string& folder, std::string_view name);

// The folder with a final "/", as it is entered ("" gives "/").
std::string enterablePath(const std::string& folder);

// The path without its last component; nothing for the root.
std::optional<std::string> parentFolderPath(const std::string& folder);

// The names along a folder path: "/a/b" gives a, b; the root gives none.
std::vector<std::string_view> pathComponents(std::string_view folder);

// True when folder is base itself or lies below it, component by component, without regard
// to letter case.
bool isWithinIgnoringCase(std::string_view folder, std::string_view base);

} // namespace browse
