#pragma once

#include "platform/system/Volumes.h"

#include <optional>
#include <string>

namespace platform {

// A folder on a volume that numbers its files afresh at each mount (FUSE, the FAT family) or
// that is removable, as it is known again after an unmount and mount: the volume's UUID or
// serial number, and the folder's path from the volume's root ("/" for the root).
struct VolumePlace {
    std::string volume;
    std::string within;
    bool operator==(const VolumePlace&) const = default;
};

// Where the open folder is on such a volume; nothing on other volumes, and where the volume's
// UUID cannot be found (no udev link to its device, and its device cannot be read).
std::optional<VolumePlace> volumePlaceOf(int folder);

// The path at which that folder of that volume is mounted now; nothing where the volume is not
// mounted, or not with that folder in sight.
std::optional<std::string> mountedPathOf(const VolumePlace& place);

// The path from the volume's root of a path at or below the mount's point, and back: the path
// at which the mount shows that place of its volume ("" for the root of the file-system tree),
// nothing where the mount shows another part of its volume.
std::string pathWithinVolume(const Mount& mount, const std::string& path);
std::optional<std::string> pathOfPlaceIn(const Mount& mount, const std::string& within);

} // namespace platform
