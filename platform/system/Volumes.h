#pragma once

#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of /proc/self/mountinfo, fields unescaped.
struct Mount {
    std::string mountPoint;
    std::string fsType;
    std::string source;
    std::string device = {}; // "major:minor", as st_dev of its files gives it
    std::string root = {};   // the folder of its volume that it shows at the mount point
};

// Parses the text of /proc/self/mountinfo; lines that do not have the kernel's form are skipped.
std::vector<Mount> parseMountInfo(std::string_view text);

// Undoes the kernel's octal escapes in mountinfo fields ("\040" for a blank).
std::string unescapeMountField(std::string_view field);

// Undoes udev's "\x20" escapes in the names of /dev/disk/by-label.
std::string unescapeLabel(std::string_view name);

// True for file systems that hold the user's files, false for the kernel's own views and
// in-memory or image file systems (proc, sysfs, tmpfs, squashfs, ...).
bool isVolumeFileSystem(std::string_view fsType);

// A volume as the tree shows it at its top level.
struct Volume {
    std::string mountPoint;
    std::string fsType;
    std::string label; // empty when it has none
    bool operator==(const Volume&) const = default;
};

// The volumes among the mounts: "/" first, then the others in path order; a mount point
// mounted over again counts once. Labels are looked up by the mount's source.
std::vector<Volume> volumesFrom(const std::vector<Mount>& mounts,
                                const std::map<std::string, std::string>& labelBySource);

// "Label (/mount/point)", or the mount point's last component in place of a missing label,
// first letter raised.
QString volumeCaption(const Volume& volume);

// The volumes mounted now, with their labels; mount points that are not folders are left out.
std::vector<Volume> currentVolumes();

} // namespace platform
