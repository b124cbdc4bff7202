#pragma once

#include "browse/NameOrder.h"
#include "platform/system/Directory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// Hidden: a name that begins with ".".
bool isHiddenName(std::string_view name);

// The list holds ordinary files only: regular files and links to them, not hidden.
bool isListedFile(std::string_view name, platform::EntryKind kind);

// The tree shows folders and links to folders, not hidden.
bool isShownFolder(std::string_view name, platform::EntryKind kind);

// The listed files of a folder in display order, each name with the inode number its entry in
// the folder's listing gives (at the same place), which a run takes instead of a look at each
// file where the volume's listing gives the files' own numbers.
struct ListedFiles {
    std::vector<std::string> names;
    std::vector<std::uint64_t> inodes;
};

// The listed files of a folder; the errno where it cannot be read whole.
platform::SysResult<ListedFiles> readListedFiles(const std::string& folder, const NameOrder& order);

// The shown subfolders of a folder in display order; the errno where it cannot be read whole.
platform::SysResult<std::vector<std::string>> readShownFolders(const std::string& folder,
                                                               const NameOrder& order);

// What the list shows for a folder whose read failed with that errno: "cannot be read: " and
// the system's words for it.
std::string cannotBeReadText(int error);

// True when the folder holds at least one shown subfolder; stops at the first.
bool hasShownFolder(const std::string& folder);

// True when the folder holds a subfolder of that name in any letter case, hidden or not.
bool hasAnyFolderNamedIgnoringCase(const std::string& folder, std::string_view name);

} // namespace browse
