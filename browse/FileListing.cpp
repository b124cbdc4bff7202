/*
 * Reads one folder's entries through platform::forEachEntry and picks names by kind and by a
 * leading dot. The two list readers share readSorted and differ only in the test they hand it,
 * while the two yes-or-no searches walk the folder themselves and end at the first match. Nothing
 * is kept between calls.
 */
#include "browse/FileListing.h"

#include "platform/system/ErrorText.h"

namespace browse {

using platform::EntryKind;

bool isHiddenName(std::string_view name)
{
    return !name.empty() && name[0] == '.';
}

bool isListedFile(std::string_view name, EntryKind kind)
{
    return kind == EntryKind::RegularFile && !isHiddenName(name);
}

bool isShownFolder(std::string_view name, EntryKind kind)
{
    return kind == EntryKind::Directory && !isHiddenName(name);
}

namespace {

// The test is applied during the walk, so names that fail it are never stored or sorted.
platform::SysResult<std::vector<std::string>> readSorted(const std::string& folder,
                                                         const NameOrder& order,
                                                         bool (*keep)(std::string_view, EntryKind))
{
    std::vector<std::string> names;
    const platform::SysResult<void> read =
        platform::forEachEntry(folder, [&](std::string_view name, EntryKind kind) {
            if (keep(name, kind))
                names.emplace_back(name);
            return true;
        });
    // Names gathered before the failure are dropped, so a caller never takes part of a folder for
    // the whole.
    if (!read)
        return platform::SysResult<std::vector<std::string>>::failure(read.error());
    order.sort(names);
    return names;
}

} // namespace

platform::SysResult<std::vector<std::string>> readListedFiles(const std::string& folder,
                                                              const NameOrder& order)
{
    return readSorted(folder, order, isListedFile);
}

platform::SysResult<std::vector<std::string>> readShownFolders(const std::string& folder,
                                                               const NameOrder& order)
{
    return readSorted(folder, order, isShownFolder);
}

std::string cannotBeReadText(int error)
{
    return "cannot be read: " + platform::errorText(error);
}

// The outcome of the read is not looked at, so a failure before any match gives false.
bool hasShownFolder(const std::string& folder)
{
    bool found = false;
    platform::forEachEntry(folder, [&](std::string_view name, EntryKind kind) {
        found = isShownFolder(name, kind);
        return !found;
    });
    return found;
}

bool hasAnyFolderNamedIgnoringCase(const std::string& folder, std::string_view name)
{
    bool found = false;
    platform::forEachEntry(folder, [&](std::string_view entry, EntryKind kind) {
        // The hidden test is left out here, which lets FolderModel::locate tell a hidden folder
        // from an absent one.
        found = kind == EntryKind::Directory && sameNameIgnoringCase(entry, name);
        return !found;
    });
    return found;
}

} // namespace browse
