#pragma once

#include "conversion/Journal.h"
#include "platform/system/FileDescriptor.h"

#include <optional>
#include <string>

namespace conversion {

// The journal's record of the open folder at that path: its numbers, and on a volume that
// numbers its files afresh at each mount, the volume and the path within it as well.
std::optional<JournalFolder> journalFolderOf(const std::string& path,
                                             const platform::FileDescriptor& folder);

// Whether two records tell the same folder: by volume and path within it where both have a
// volume, by numbers where neither has one. A record of each kind cannot tell, and says no.
bool sameFolder(const JournalFolder& one, const JournalFolder& other);

// The path at which the recorded folder is to be looked for now: where its volume is mounted
// now, or the recorded path. Nothing where its volume is not mounted.
std::optional<std::string> recordedFolderPathNow(const JournalFolder& folder);

// The recorded folder opened where it is now, with its identity checked: ESTALE where another
// folder is at its place. Where the volume of a folder recorded by its volume cannot be told now,
// the recorded path and numbers stand in, as on any other volume.
platform::SysResult<platform::FileDescriptor> openRecordedFolder(const JournalFolder& folder,
                                                                 std::string& path);

} // namespace conversion
