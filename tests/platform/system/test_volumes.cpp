/*
 * Feeds literal mount-table text and hand-made mount lists to the volume code and compares the
 * results. The data passes through stages that are tested one at a time: parseMountInfo makes
 * Mount records of the text, volumesFrom drops, orders and labels them with the help of a type
 * test like isVolumeFileSystem, and volumeCaption renders one Volume for display. Only the last
 * test reads the real machine, so it asserts no more than that the root comes first and the rest
 * have accepted types.
 */
#include "platform/system/Volumes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct MountLine {
    const char* line;
    const char* mountPoint; // nullptr: the line is skipped
    const char* fsType;
    const char* source;
};

// The type follows the lone "-", not a fixed position: in the first row "ext4" is the eighth
// field, while "master:1 shared:7" makes "ext3" the tenth in the second. C++ needs the backslash
// doubled, so the parser sees \040 (octal for 32, a blank) and \134 (92, a backslash).
const MountLine mountLines[] = {
    {"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", "/", "ext4", "/dev/vda"},
    // Optional fields before the separator, more than one of them.
    {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:7 - ext3 /dev/root rw", "/mnt/parent",
     "ext3", "/dev/root"},
    // The kernel writes blanks, tabs, newlines and backslashes as octal escapes.
    {"46 28 7:0 / /media/USB\\040STICK rw - vfat /dev/sdb1 rw", "/media/USB STICK", "vfat",
     "/dev/sdb1"},
    {"47 28 7:1 / /mnt/back\\134slash rw - exfat /dev/sdc1 rw", "/mnt/back\\slash", "exfat",
     "/dev/sdc1"},
    {"48 28 0:44 / /srv/share rw - fuse.sshfs user@host:/home rw", "/srv/share", "fuse.sshfs",
     "user@host:/home"},
    // Damaged lines: no separator, too few fields, nothing after the separator.
    {"22 28 0:21 / /proc rw,relatime proc proc rw", nullptr, nullptr, nullptr},
    {"22 28 0:21 /", nullptr, nullptr, nullptr},
    {"22 28 0:21 / /x rw -", nullptr, nullptr, nullptr},
    {"", nullptr, nullptr, nullptr},
};

} // namespace

TEST(MountInfo, ParsesEachLineOrSkipsIt)
{
    for (const MountLine& row : mountLines) {
        SCOPED_TRACE(row.line);
        const std::vector<Mount> mounts = parseMountInfo(row.line);
        if (!row.mountPoint) {
            EXPECT_TRUE(mounts.empty());
            continue;
        }
        // An assertion, because the lines below index element 0. It ends the whole test, so the
        // rows after a failing one are not tried.
        ASSERT_EQ(mounts.size(), 1u);
        EXPECT_EQ(mounts[0].mountPoint, row.mountPoint);
        EXPECT_EQ(mounts[0].fsType, row.fsType);
        EXPECT_EQ(mounts[0].source, row.source);
    }
}

TEST(MountInfo, ReadsEveryLineOfATable)
{
    const std::string table = "22 28 0:21 / /proc rw - proc proc rw\n"
                              "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                              "46 28 7:0 / /mnt/a rw - fuseblk /dev/loop0 rw\n";
    const std::vector<Mount> mounts = parseMountInfo(table);
    // The table ends with a newline; the empty rest after it must not count as a fourth mount.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[2].mountPoint, "/mnt/a");
}

TEST(MountInfo, LabelsLoseTheirHexEscapes)
{
    // Labels use two hex digits after \x, unlike the octal escapes of the mount table: 2f is a
    // slash. An escape with wrong or too few digits stays as it is written.
    EXPECT_EQ(unescapeLabel("MY\\x20STICK"), "MY STICK");
    EXPECT_EQ(unescapeLabel("a\\x2fb"), "a/b");
    EXPECT_EQ(unescapeLabel("plain"), "plain");
    EXPECT_EQ(unescapeLabel("bad\\xZZ"), "bad\\xZZ");
    EXPECT_EQ(unescapeLabel("end\\x2"), "end\\x2");
}

TEST(Volumes, KeepsFileSystemsThatHoldFilesOnly)
{
    // The part before the dot does not decide: "fuse.sshfs" is accepted here and "fuse.portal" is
    // refused below.
    for (const char* type : {"ext4", "btrfs", "xfs", "vfat", "exfat", "ntfs3", "fuseblk",
                             "fuse.sshfs", "nfs4", "cifs", "iso9660"})
        EXPECT_TRUE(isVolumeFileSystem(type)) << type;
    for (const char* type : {"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                             "squashfs", "overlay", "mqueue", "debugfs", "fuse.portal", ""})
        EXPECT_FALSE(isVolumeFileSystem(type)) << type;
}

TEST(Volumes, RootFirstThenMountPointsInPathOrderEachOnce)
{
    // The last mount on a path decides, before its type is judged. Dropping tmpfs first would
    // bring the covered ext4 back at /media/gone. For /mnt/z the later xfs replaces ext4, and
    // "relative" goes because it does not start at the root.
    const std::vector<Mount> mounts = {
        {"/proc", "proc", "proc"},
        {"/", "ext4", "/dev/vda"},
        {"/mnt/z", "ext4", "/dev/sdc1"},
        {"/dev/shm", "tmpfs", "tmpfs"},
        {"/media/stick", "vfat", "/dev/sdb1"},
        {"/mnt/z", "xfs", "/dev/sdd1"}, // mounted over the first one
        {"/media/gone", "ext4", "/dev/sde1"},
        {"/media/gone", "tmpfs", "tmpfs"}, // covered by a memory file system
        {"relative", "ext4", "/dev/sdf1"},
    };
    // Labels are looked up by source device, so only the mount from /dev/sdb1 gets one and the
    // others have an empty label.
    const std::vector<Volume> volumes = volumesFrom(mounts, {{"/dev/sdb1", "STICK"}});
    const std::vector<Volume> expected = {
        {"/", "ext4", ""}, {"/media/stick", "vfat", "STICK"}, {"/mnt/z", "xfs", ""}};
    EXPECT_EQ(volumes, expected);
}

TEST(Volumes, RootIsThereEvenWhenTheTableLacksIt)
{
    const std::vector<Volume> volumes = volumesFrom({{"/data", "ext4", "/dev/sdb1"}}, {});
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
}

TEST(Volumes, CaptionsNameTheLabelOrTheLastComponentWithItsFirstLetterRaised)
{
    struct Row {
        Volume volume;
        const char* caption;
    };
    // Only the first letter changes, so "BACKUP" stays whole. It must be raised as a character,
    // not as a byte: the two bytes c3 a4 become c3 84. The root has no last component and is
    // called "Root" when it has no label.
    const Row rows[] = {
        {{"/media/stick", "vfat", "work disk"}, "Work disk (/media/stick)"},
        {{"/media/stick", "vfat", "BACKUP"}, "BACKUP (/media/stick)"},
        {{"/mnt/data", "ext4", ""}, "Data (/mnt/data)"},
        {{"/mnt/\xc3\xa4pfel", "ext4", ""}, "\xc3\x84pfel (/mnt/\xc3\xa4pfel)"},
        {{"/", "ext4", ""}, "Root (/)"},
        {{"/", "ext4", "system"}, "System (/)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(volumeCaption(row.volume), QString::fromUtf8(row.caption));
}

TEST(Volumes, TheMachineHasARootVolume)
{
    const std::vector<Volume> volumes = currentVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].mountPoint, "/");
    // The root is let through whatever its type, since it is listed even where that type is
    // refused, as overlay would be.
    for (const Volume& volume : volumes)
        EXPECT_TRUE(volume.mountPoint == "/" || isVolumeFileSystem(volume.fsType));
}
