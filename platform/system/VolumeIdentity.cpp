/*
 * Names a folder by its volume's UUID and its path inside that volume, and turns such a pair back
 * into a path where the volume is mounted now. Both directions read the mount table anew, pass
 * over mounts that fail isNumberedAfresh, and identify the volume by the same UUID lookup. The
 * path within the volume counts from the volume's own top, so it does not depend on the mount
 * point.
 */
#include "platform/system/VolumeIdentity.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Directory.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/Volumes.h"

#include <blkid.h>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// An unreadable mount table gives an empty list, so both lookups end with no result.
std::vector<Mount> currentMounts()
{
    const auto text = readWholeFile("/proc/self/mountinfo");
    return text ? parseMountInfo(text.value()) : std::vector<Mount>{};
}

// Falls back to the path as given where it cannot be resolved. realpath allocates the buffer, so
// it is released with free.
std::string resolvedPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// sysfs keeps a partition's directory inside its disk's: 8:17 may resolve to .../sdb/sdb1, and the
// flag is then read from .../sdb/removable. A flag that cannot be read counts as not removable.
bool isRemovableDevice(dev_t device)
{
    const std::string block = resolvedPath("/sys/dev/block/" + std::to_string(major(device)) + ":" +
                                           std::to_string(minor(device)));
    // A partition's flag is its disk's.
    const std::string disk =
        ::access((block + "/partition").c_str(), F_OK) == 0 ? block + "/.." : block;
    std::ifstream flag(disk + "/removable");
    char value = '0';
    return flag.get(value) && value == '1';
}

// A mount whose volume numbers its files afresh at each mount or sits on a removable device.
bool isNumberedAfresh(const Mount& mount)
{
    const std::string& type = mount.fsType;
    if (type == "fuseblk" || type.starts_with("fuse.") || type == "vfat" || type == "msdos" ||
        type == "exfat")
        return true;
    // st_rdev is the device the node stands for; st_dev would be that of the file system holding
    // the node.
    struct stat device {};
    return mount.source.starts_with("/dev/") && ::stat(mount.source.c_str(), &device) == 0 &&
           S_ISBLK(device.st_mode) && isRemovableDevice(device.st_rdev);
}

// udev's by-uuid link to the device, else the device's own superblock where it can be read.
std::string uuidOfDevice(const std::string& source)
{
    if (!source.starts_with("/dev/"))
        return {};
    // Both sides are resolved before comparing, as either may be a link to the device node.
    const std::string device = resolvedPath(source);
    std::string found;
    const std::string links = "/dev/disk/by-uuid";
    forEachEntry(links, [&](std::string_view name, EntryKind, std::uint64_t) {
        if (resolvedPath(links + "/" + std::string(name)) != device)
            return true;
        found = unescapeLabel(name);
        return false;
    });
    if (!found.empty())
        return found;
    const std::unique_ptr<blkid_struct_probe, decltype(&blkid_free_probe)> probe(
        blkid_new_probe_from_filename(device.c_str()), &blkid_free_probe);
    if (!probe)
        return {};
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_UUID);
    const char* uuid = nullptr;
    // The text belongs to the probe; it is copied into the returned string before the probe is
    // freed.
    if (blkid_do_safeprobe(probe.get()) == 0 &&
        blkid_probe_lookup_value(probe.get(), "UUID", &uuid, nullptr) == 0 && uuid)
        return uuid;
    return {};
}

// The character after the folder must be a slash: /mnt/ab is not within /mnt/a.
bool isWithin(std::string_view path, std::string_view folder)
{
    return folder == "/" || (path.starts_with(folder) &&
                             (path.size() == folder.size() || path[folder.size()] == '/'));
}

} // namespace

std::optional<VolumePlace> volumePlaceOf(int folder)
{
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return std::nullopt;
    char target[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    // readlink cuts a long target without an error and adds no final zero, so a full buffer counts
    // as a failure.
    const ssize_t length = ::readlink(self.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/')
        return std::nullopt;
    const std::string path(target, static_cast<std::size_t>(length));
    const std::string device =
        std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    // The innermost mount of the folder's device that holds its path.
    const Mount* holder = nullptr;
    const std::vector<Mount> mounts = currentMounts();
    for (const Mount& mount : mounts) {
        // Of two entries with the same mount point, the later one wins.
        if (mount.device == device && isWithin(path, mount.mountPoint) &&
            (!holder || mount.mountPoint.size() >= holder->mountPoint.size()))
            holder = &mount;
    }
    if (!holder || !isNumberedAfresh(*holder))
        return std::nullopt;
    std::string uuid = uuidOfDevice(holder->source);
    if (uuid.empty())
        return std::nullopt;
    return VolumePlace{std::move(uuid), pathWithinVolume(*holder, path)};
}

std::optional<std::string> mountedPathOf(const VolumePlace& place)
{
    for (const Mount& mount : currentMounts()) {
        // The path comparison comes first, as it needs no look at the devices.
        auto path = pathOfPlaceIn(mount, place.within);
        if (path && isNumberedAfresh(mount) && uuidOfDevice(mount.source) == place.volume)
            return path;
    }
    return std::nullopt;
}

// The path must lie within the mount point, as volumePlaceOf has checked. With root /photos on
// /media/usb, /media/usb/2020 becomes /photos/2020.
std::string pathWithinVolume(const Mount& mount, const std::string& path)
{
    const std::string below = mount.mountPoint == "/" ? path : path.substr(mount.mountPoint.size());
    const std::string within = mount.root == "/" ? below : mount.root + below;
    return within.empty() ? "/" : within;
}

// The reverse: on the same mount /photos/2020 becomes /media/usb/2020, while /music gives nothing,
// since it lies outside the mount's root.
std::optional<std::string> pathOfPlaceIn(const Mount& mount, const std::string& within)
{
    if (!isWithin(within, mount.root))
        return std::nullopt;
    const std::string below = mount.root == "/" ? within : within.substr(mount.root.size());
    const std::string point = mount.mountPoint == "/" ? std::string() : mount.mountPoint;
    return below == "/" ? point : point + below;
}

} // namespace platform
