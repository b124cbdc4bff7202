/*
 * Walks one folder's entries and picks out those that pass a test on name and kind. readSorted
 * serves both the file list and the tree, which differ only in the predicate they pass. The two
 * yes-or-no look-ups end the walk at the first hit and sort nothing.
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

platform::SysResult<ListedFiles> readSorted(const std::string& folder, const NameOrder& order,
                                            bool (*keep)(std::string_view, EntryKind))
{
    ListedFiles kept;
    const platform::SysResult<void> read = platform::forEachEntry(
        folder, [&](std::string_view name, EntryKind kind, std::uint64_t inode) {
            if (keep(name, kind)) {
                kept.names.emplace_back(name);
                kept.inodes.push_back(inode);
            }
            return true;
        });
    // A walk that ended with an error drops what was kept so far, so callers do not take part of a
    // folder for all of it.
    if (!read)
        return platform::SysResult<ListedFiles>::failure(read.error());
    // Both vectors go in together, so that names[i] and inodes[i] still belong to one entry
    // afterwards.
    order.sort(kept.names, kept.inodes);
    return kept;
}

} // namespace

platform::SysResult<ListedFiles> readListedFiles(const std::string& folder, const NameOrder& order)
{
    return readSorted(folder, order, isListedFile);
}

platform::SysResult<std::vector<std::string>> readShownFolders(const std::string& folder,
                                                               const NameOrder& order)
{
    auto read = readSorted(folder, order, isShownFolder);
    if (!read)
        return platform::SysResult<std::vector<std::string>>::failure(read.error());
    return std::move(read->names);
}

std::string cannotBeReadText(int error)
{
    return "cannot be read: " + platform::errorText(error);
}

bool hasShownFolder(const std::string& folder)
{
    bool found = false;
    platform::forEachEntry(folder, [&](std::string_view name, EntryKind kind, std::uint64_t) {
        // found is written anew for each entry, so the walk has to end at the first hit or a later
        // file would set it back. A read that fails before a hit gives false, the same as a folder
        // with none.
        found = isShownFolder(name, kind);
        return !found;
    });
    return found;
}

bool hasAnyFolderNamedIgnoringCase(const std::string& folder, std::string_view name)
{
    bool found = false;
    platform::forEachEntry(folder, [&](std::string_view entry, EntryKind kind, std::uint64_t) {
        found = kind == EntryKind::Directory && sameNameIgnoringCase(entry, name);
        return !found;
    });
    return found;
}

} // namespace browse
