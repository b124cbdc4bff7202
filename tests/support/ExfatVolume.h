#pragma once

#include "tests/support/Folder.h"
#include "tests/support/TestVolume.h"

namespace testsupport {

// A fresh exFAT image, attached to a free loop device and mounted through FUSE
// (mkfs.exfat, losetup, mount.exfat-fuse), so that names are stored as on a USB stick.
class ExfatVolume : public TestVolume {
public:
    static std::string unavailableReason();

    explicit ExfatVolume(unsigned megabytes = 32);
    ~ExfatVolume() override;

    // Unmounted, its loop device let go, then attached and mounted again at the same point, as
    // pulling a card and putting it back does: the volume numbers its files afresh.
    void mountAgain();

    const std::string& root() const override { return mountPoint_; }
    bool ignoresCase() const override { return true; }

private:
    void attachAndMount();
    void takeDown() noexcept;
    void unmount() noexcept;
    static void detach(std::string& device) noexcept;

    TemporaryFolder folder_; // holds the image and the mount point
    std::string image_;
    std::string mountPoint_;
    std::string device_;
    bool mounted_ = false;
};

} // namespace testsupport
