#pragma once

#include <memory>
#include <string>

namespace testsupport {

enum class VolumeKind {
    Disk,  // a temporary folder on the disk that holds $TMPDIR (case-sensitive)
    Tmpfs, // a tmpfs mounted for the test (case-sensitive; needs root)
    Exfat, // an exFAT image through FUSE on a loop device (ignores case; needs root)
};

const char* volumeKindName(VolumeKind kind);

// An empty volume made for one test, taken down with everything on it at destruction.
class TestVolume {
public:
    virtual ~TestVolume() = default;
    // Its top folder, without a final "/".
    virtual const std::string& root() const = 0;
    virtual bool ignoresCase() const = 0;
};

// Why this machine cannot make such a volume; empty where it can.
std::string unavailableReason(VolumeKind kind);

// Throws std::runtime_error, with what the system said, where making it fails.
std::unique_ptr<TestVolume> makeVolume(VolumeKind kind);

} // namespace testsupport
