/*
 * Reads identities of directory entries with statx and decides whether a name still leads to the
 * file that a past run recorded. The volume's type picks which half of an identity counts: inode
 * and birth time, or size and modification time. Both sides of a comparison need the same kind.
 * The two clock functions serve the birth time test, which holds only if files made after a run's
 * start carry a later stamp than that start.
 */
#include "platform/system/FileIdentity.h"

#include <algorithm>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <time.h>

namespace platform {
namespace {

// Gives 0 where fstatfs fails, and both callers take that as the careful case: identityKindOf
// answers Content, listingGivesFileInodes false.
long volumeType(int folder)
{
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 ? static_cast<long>(info.f_type) : 0;
}

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

// Below this many a thread costs more than it saves; beyond eight threads a look gains little.
constexpr std::size_t namesPerThread = 4096;

} // namespace

IdentityKind identityKindOf(int folder)
{
    const long type = volumeType(folder);
    return type == 0 || type == FUSE_SUPER_MAGIC || type == MSDOS_SUPER_MAGIC ||
                   type == EXFAT_SUPER_MAGIC
               ? IdentityKind::Content
               : IdentityKind::Inode;
}

bool listingGivesFileInodes(int folder)
{
    const long type = volumeType(folder);
    // ext2/3/4 share one magic number.
    return type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == XFS_SUPER_MAGIC ||
           type == BTRFS_SUPER_MAGIC;
}

bool lookAtFile(int folder, const std::string& name, FileIdentity& identity)
{
    struct statx status;
    const unsigned mask = STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME;
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) != 0)
        return false;
    identity.inode = status.stx_ino;
    // A volume without birth times leaves this bit out of stx_mask, and 0 then stands for unknown.
    identity.born = (status.stx_mask & STATX_BTIME) != 0 ? nanoseconds(status.stx_btime) : 0;
    identity.size = status.stx_size;
    identity.modified = nanoseconds(status.stx_mtime);
    return true;
}

std::vector<FileIdentity> lookAtFiles(int folder, const std::vector<const std::string*>& names)
{
    std::vector<FileIdentity> identities(names.size());
    const auto lookAt = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            lookAtFile(folder, *names[i], identities[i]);
    };
    // One thread for each full 4096 names, at least one and at most eight or the core count;
    // hardware_concurrency may give 0, hence the inner max. With 8193 names and two cores, the
    // calling thread takes places 0 to 4096 and one helper 4097 to 8192.
    const std::size_t threads =
        std::clamp<std::size_t>(names.size() / namesPerThread, 1,
                                std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::jthread> helpers;
    const std::size_t share = (names.size() + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(lookAt, t * share, std::min(names.size(), (t + 1) * share));
    lookAt(0, std::min(names.size(), share));
    // Joins the helpers, which may still be writing into identities, before the list is returned.
    helpers.clear();
    return identities;
}

FileIdentity comparedPart(const FileIdentity& identity, IdentityKind kind)
{
    if (kind == IdentityKind::Content)
        return {0, 0, identity.size, identity.modified};
    return {identity.inode, identity.born, 0, 0};
}

bool sameFile(const FileIdentity& recorded, const FileIdentity& now, IdentityKind kind,
              std::int64_t runStarted)
{
    if (recorded == FileIdentity{})
        return true;
    if (kind == IdentityKind::Content)
        return recorded.size == now.size && recorded.modified == now.modified;
    if (recorded.inode != now.inode)
        return false;
    if (now.born == 0)
        return true;
    // Without a recorded birth time, a file born at 100 passes for a run started at 100, and one
    // born at 101 does not.
    return recorded.born == 0 ? now.born <= runStarted : recorded.born == now.born;
}

std::int64_t timeNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void waitTillBornAfter(std::int64_t time)
{
    // A clock set back meanwhile would keep it waiting: a hundred short sleeps at most.
    for (int naps = 0; naps < 100; ++naps) {
        struct timespec stamp {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &stamp);
        const std::int64_t behind = time - (stamp.tv_sec * 1'000'000'000LL + stamp.tv_nsec);
        // Being level is not enough, since sameFile counts a file born at the very start as one of
        // the run's.
        if (behind < 0)
            return;
        const struct timespec nap {
            0, std::min<std::int64_t>(behind + 1, 1'000'000)
        };
        ::nanosleep(&nap, nullptr);
    }
}

} // namespace platform
