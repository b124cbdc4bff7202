/*
 * Builds the list of mounted volumes, with captions for them, from the kernel's mount table and
 * udev's label links. currentVolumes drives the work: the table's text becomes Mount records, the
 * labels are joined to them by resolved device path, and volumesFrom picks and orders what
 * remains. Parsing and selection work only on their arguments, so they can run on any text or
 * list; the file system is read by currentVolumes and the unnamed namespace's helpers. No state is
 * kept between calls.
 */
#include "platform/system/Volumes.h"

#include "platform/system/Directory.h"
#include "platform/system/ShownName.h"
#include "platform/system/SplitText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A path that cannot be resolved comes back unchanged, so it still serves as a lookup key that may
// simply match nothing.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return path;
    return buffer;
}

// Reads to the end of the stream instead of asking for a size, which files under /proc report as
// zero. A file that cannot be opened gives empty text.
std::string readWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Device path (resolved) to label, from the links udev keeps.
std::map<std::string, std::string> labelsByDevice()
{
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label";
    forEachEntry(folder, [&](std::string_view name, EntryKind, std::uint64_t) {
        // The link is followed under its escaped name, as it stands in the folder; only the stored
        // label is unescaped.
        labels[resolved(folder + "/" + std::string(name))] = unescapeLabel(name);
        return true;
    });
    return labels;
}

} // namespace

std::string unescapeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string unescapeLabel(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            // "\x2f" gives 2 * 16 + 15 = 47, the slash that no file name can hold.
            out += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::vector<Mount> parseMountInfo(std::string_view text)
{
    std::vector<Mount> mounts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a newline ends at the text's end.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::vector<std::string_view> fields =
            nonEmptyPieces(text.substr(pos, end - pos), ' ');
        pos = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // The number of optional fields varies, so type and source are found from the dash: in "29
        // 1 8:2 / /home rw shared:5 - ext4 /dev/sda2 rw" it has index 7. The super options may be
        // absent.
        if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 ||
            fields.end() - dash < 3)
            continue;
        // Unescaped only after the split, or a blank in a mount point would divide the field.
        mounts.push_back({unescapeMountField(fields[4]), unescapeMountField(dash[1]),
                          unescapeMountField(dash[2]), std::string(fields[2]),
                          unescapeMountField(fields[3])});
    }
    return mounts;
}

bool isVolumeFileSystem(std::string_view fsType)
{
    // Names match whole, so a type not listed here, "fuse.sshfs" for one, counts as a volume.
    static constexpr std::array<std::string_view, 31> notVolumes = {
        "autofs",     "binfmt_misc", "bpf",           "cgroup",   "cgroup2",   "configfs",
        "debugfs",    "devpts",      "devtmpfs",      "efivarfs", "erofs",     "fuse.gvfsd-fuse",
        "fuse.lxcfs", "fuse.portal", "fuse.snapfuse", "fusectl",  "hugetlbfs", "mqueue",
        "nfsd",       "nsfs",        "overlay",       "proc",     "pstore",    "ramfs",
        "rpc_pipefs", "securityfs",  "selinuxfs",     "squashfs", "sysfs",     "tmpfs",
        "tracefs"};
    return !fsType.empty() &&
           std::find(notVolumes.begin(), notVolumes.end(), fsType) == notVolumes.end();
}

std::vector<Volume> volumesFrom(const std::vector<Mount>& mounts,
                                const std::map<std::string, std::string>& labelBySource)
{
    // Later lines mount over earlier ones at the same point.
    std::map<std::string, Volume> byPoint;
    for (const Mount& mount : mounts) {
        if (mount.mountPoint.empty() || mount.mountPoint[0] != '/')
            continue;
        // The root stays whatever its type, such as an overlay in a container.
        if (mount.mountPoint != "/" && !isVolumeFileSystem(mount.fsType)) {
            // A tmpfs mounted over a volume hides it, so the earlier entry goes.
            byPoint.erase(mount.mountPoint);
            continue;
        }
        const auto label = labelBySource.find(mount.source);
        byPoint[mount.mountPoint] = {mount.mountPoint, mount.fsType,
                                     label == labelBySource.end() ? "" : label->second};
    }
    std::vector<Volume> volumes;
    const auto root = byPoint.find("/");
    // The list is never empty: without a root line, a bare "/" stands in.
    volumes.push_back(root != byPoint.end() ? root->second : Volume{"/", "", ""});
    for (const auto& [point, volume] : byPoint)
        if (point != "/")
            volumes.push_back(volume);
    return volumes;
}

QString volumeCaption(const Volume& volume)
{
    std::string name = volume.label;
    if (name.empty()) {
        const std::size_t slash = volume.mountPoint.find_last_of('/');
        // "/media/usb" leaves "usb", captioned "Usb (/media/usb)"; "/" leaves nothing and becomes
        // "Root".
        name = volume.mountPoint.substr(slash == std::string::npos ? 0 : slash + 1);
    }
    QString caption = name.empty() ? QStringLiteral("Root") : shownName(name);
    if (!caption.isEmpty())
        caption = caption.left(1).toUpper() + caption.mid(1);
    return caption + QStringLiteral(" (") + shownName(volume.mountPoint) + QStringLiteral(")");
}

std::vector<Volume> currentVolumes()
{
    std::vector<Mount> mounts = parseMountInfo(readWholeFile("/proc/self/mountinfo"));
    const std::map<std::string, std::string> labels = labelsByDevice();
    std::map<std::string, std::string> labelBySource;
    // Without labels the loop is skipped, which saves resolving every source.
    for (const Mount& mount : labels.empty() ? std::vector<Mount>{} : mounts) {
        // Both sides are resolved, so a source that is itself a link still meets its label; the
        // result is keyed by the unresolved source, which volumesFrom looks up.
        const auto label = labels.find(resolved(mount.source));
        if (label != labels.end())
            labelBySource[mount.source] = label->second;
    }
    std::vector<Volume> volumes = volumesFrom(mounts, labelBySource);
    // A bind mount can sit on a single file, which is no folder to show.
    std::erase_if(volumes, [](const Volume& volume) {
        return entryKind(volume.mountPoint) != EntryKind::Directory;
    });
    return volumes;
}

} // namespace platform
