/*
 * Turns a VolumeKind into a printable name, a reason why it cannot be made here, or the volume
 * itself. The disk and tmpfs volumes are defined here on top of a TemporaryFolder, while exFAT is
 * handed to ExfatVolume. Asking unavailableReason() first lets a test skip, where makeVolume()
 * would throw.
 */
#include "tests/support/TestVolume.h"

#include "tests/support/ExfatVolume.h"
#include "tests/support/Folder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

class DiskVolume : public TestVolume {
public:
    const std::string& root() const override { return folder_.path(); }
    bool ignoresCase() const override { return false; }

private:
    TemporaryFolder folder_;
};

class TmpfsVolume : public TestVolume {
public:
    TmpfsVolume()
    {
        if (::mount("lettrix-test", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64m,mode=0755") != 0)
            throw std::runtime_error("cannot mount tmpfs: " + std::string(std::strerror(errno)));
    }
    // MNT_DETACH succeeds even with files still open on the volume. folder_ is destroyed after
    // this body, so by then its path is a plain empty folder again.
    ~TmpfsVolume() override { ::umount2(folder_.path().c_str(), MNT_DETACH); }

    const std::string& root() const override { return folder_.path(); }
    bool ignoresCase() const override { return false; }

private:
    TemporaryFolder folder_;
};

} // namespace

const char* volumeKindName(VolumeKind kind)
{
    switch (kind) {
    case VolumeKind::Disk:
        return "Disk";
    case VolumeKind::Tmpfs:
        return "Tmpfs";
    case VolumeKind::Exfat:
        return "Exfat";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // of a kind that the switch leaves out.
    return "?";
}

std::string unavailableReason(VolumeKind kind)
{
    switch (kind) {
    case VolumeKind::Disk:
        return {};
    case VolumeKind::Tmpfs:
        return ::geteuid() == 0 ? std::string() : "needs root to mount a tmpfs";
    case VolumeKind::Exfat:
        return ExfatVolume::unavailableReason();
    }
    return "unknown volume";
}

std::unique_ptr<TestVolume> makeVolume(VolumeKind kind)
{
    switch (kind) {
    case VolumeKind::Disk:
        return std::make_unique<DiskVolume>();
    case VolumeKind::Tmpfs:
        return std::make_unique<TmpfsVolume>();
    case VolumeKind::Exfat:
        return std::make_unique<ExfatVolume>();
    }
    throw std::runtime_error("unknown volume");
}

} // namespace testsupport
