/*
 * Ties the folder record kept in a journal to a folder open now. Recording takes the numbers from
 * the open descriptor, not from the path, so they belong to the folder really held. Opening again
 * works out a path, opens it, takes a fresh record from that descriptor and compares it with the
 * stored one, so another folder at the same path is turned down.
 */
#include "conversion/FolderPlace.h"

#include "platform/system/OpenFolder.h"
#include "platform/system/VolumeIdentity.h"

#include <cerrno>

namespace conversion {

std::optional<JournalFolder> journalFolderOf(const std::string& path,
                                             const platform::FileDescriptor& folder)
{
    const auto identity = platform::folderIdentity(folder);
    if (!identity)
        return std::nullopt;
    JournalFolder record;
    record.path = path;
    record.device = identity->device;
    record.inode = identity->inode;
    // Without a place both strings stay empty, and an empty volume is what marks a record as told
    // by its numbers alone.
    if (auto place = platform::volumePlaceOf(folder.get())) {
        record.volume = std::move(place->volume);
        record.within = std::move(place->within);
    }
    return record;
}

bool sameFolder(const JournalFolder& one, const JournalFolder& other)
{
    if (one.volume.empty() != other.volume.empty())
        return false;
    if (!one.volume.empty())
        return one.volume == other.volume && one.within == other.within;
    return one.device == other.device && one.inode == other.inode;
}

std::optional<std::string> recordedFolderPathNow(const JournalFolder& folder)
{
    if (folder.volume.empty())
        return folder.path;
    return platform::mountedPathOf({folder.volume, folder.within});
}

namespace {

// Where the folder's volume cannot be told now (no udev link and a device that cannot be
// read), its numbers tell it as on any other volume.
bool isRecordedFolder(const JournalFolder& now, const JournalFolder& recorded)
{
    return sameFolder(now, recorded) ||
           (now.volume.empty() && now.device == recorded.device && now.inode == recorded.inode);
}

} // namespace

platform::SysResult<platform::FileDescriptor> openRecordedFolder(const JournalFolder& folder,
                                                                 std::string& path)
{
    using Result = platform::SysResult<platform::FileDescriptor>;
    // Set before anything can fail, so the caller has the path tried on an error too. An unmounted
    // volume falls back to the recorded path, and the identity check decides.
    path = recordedFolderPathNow(folder).value_or(folder.path);
    auto opened = platform::openFolder(path.empty() ? "/" : path);
    if (!opened)
        return opened;
    const auto record = journalFolderOf(path, opened.value());
    if (!record || !isRecordedFolder(*record, folder))
        return Result::failure(ESTALE);
    return opened;
}

} // namespace conversion
