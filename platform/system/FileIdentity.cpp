#include "platform/system/FileIdentity.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>

namespace platform {
namespace {

constexpr long fuseMagic = 0x65735546;
constexpr long fatMagic = 0x4d44;
constexpr long exfatMagic = 0x2011BAB0;

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

// Below this many a thread costs more than it saves; beyond eight threads a look gains little.
constexpr std::size_t namesPerThread = 4096;

} // namespace

IdentityKind identityKindOf(int folder)
{
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return IdentityKind::Content;
    const long type = static_cast<long>(info.f_type);
    return type == fuseMagic || type == fatMagic || type == exfatMagic ? IdentityKind::Content
                                                                       : IdentityKind::Inode;
}

bool lookAtFile(int folder, const std::string& name, FileIdentity& identity)
{
    struct statx status;
    const unsigned mask = STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME;
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) != 0)
        return false;
    identity.inode = status.stx_ino;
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
    const std::size_t threads =
        std::clamp<std::size_t>(names.size() / namesPerThread, 1,
                                std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::jthread> helpers;
    const std::size_t share = (names.size() + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(lookAt, t * share, std::min(names.size(), (t + 1) * share));
    lookAt(0, std::min(names.size(), share));
    helpers.clear();
    return identities;
}

FileIdentity comparedPart(const FileIdentity& identity, IdentityKind kind)
{
    if (kind == IdentityKind::Content)
        return {0, 0, identity.size, identity.modified};
    return {identity.inode, identity.born, 0, 0};
}

bool sameFile(const FileIdentity& recorded, const FileIdentity& now, IdentityKind kind)
{
    if (recorded == FileIdentity{})
        return true;
    if (kind == IdentityKind::Content)
        return recorded.size == now.size && recorded.modified == now.modified;
    return recorded.inode == now.inode &&
           (recorded.born == 0 || now.born == 0 || recorded.born == now.born);
}

} // namespace platform
