#include "platform/system/VolumeIdentity.h"

#include <gtest/gtest.h>

namespace {

using platform::Mount;

// A card's folder as the volume knows it, wherever and however it is mounted: at a point, at
// the tree's root, or as a bind mount of one of its folders.
TEST(VolumeIdentity, APlaceIsTheSamePathFromTheVolumesRootWhereverItIsMounted)
{
    struct Row {
        Mount mount;
        std::string path;
        std::string within;
    };
    const Row rows[] = {
        {{"/media/ana/CARD", "fuseblk", "/dev/sdb1", "8:17", "/"}, "/media/ana/CARD/DCIM", "/DCIM"},
        {{"/media/ana/CARD", "fuseblk", "/dev/sdb1", "8:17", "/"}, "/media/ana/CARD", "/"},
        {{"/", "vfat", "/dev/sdb1", "8:17", "/"}, "/DCIM/100", "/DCIM/100"},
        {{"/mnt/photos", "vfat", "/dev/sdb1", "8:17", "/DCIM"}, "/mnt/photos/100", "/DCIM/100"},
        {{"/mnt/photos", "vfat", "/dev/sdb1", "8:17", "/DCIM"}, "/mnt/photos", "/DCIM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(platform::pathWithinVolume(row.mount, row.path), row.within);
        EXPECT_EQ(platform::pathOfPlaceIn(row.mount, row.within),
                  row.path == "/" ? std::string() : row.path);
    }
    const Mount otherPart{"/mnt/photos", "vfat", "/dev/sdb1", "8:17", "/DCIM"};
    EXPECT_EQ(platform::pathOfPlaceIn(otherPart, "/Music"), std::nullopt);
    EXPECT_EQ(platform::pathOfPlaceIn(otherPart, "/DCIMX"), std::nullopt);
}

} // namespace
