#include "tests/support/ExfatVolume.h"

#include "tests/support/Command.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr long fuseMagic = 0x65735546;

void run(const std::vector<std::string>& words, std::string* output = nullptr)
{
    const CommandResult result = runCommand(words);
    if (result.status != 0)
        throw std::runtime_error(words[0] + " failed: " + result.output);
    if (output)
        *output = result.output;
}

std::string firstLine(const std::string& text)
{
    // Cuts the newline that losetup prints after the device name: "/dev/loop3\n" gives
    // "/dev/loop3". Without a newline find gives npos and the whole text stays.
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string ExfatVolume::unavailableReason()
{
    if (::geteuid() != 0)
        return "needs root to attach a loop device and mount";
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return "no usable /dev/fuse";
    ::close(fuse);
    if (::access("/dev/loop-control", F_OK) != 0)
        return "no loop devices (/dev/loop-control)";
    for (const char* tool : {"mkfs.exfat", "losetup", "mount.exfat-fuse"}) {
        if (findTool(tool).empty())
            return std::string(tool) + " is not installed (exfatprogs, exfat-fuse)";
    }
    return {};
}

ExfatVolume::ExfatVolume(unsigned megabytes)
    : image_(folder_.path() + "/exfat.img"), mountPoint_(folder_.path() + "/mnt")
{
    try {
        writeFile(image_, "");
        if (::truncate(image_.c_str(), static_cast<off_t>(megabytes) << 20) != 0)
            throw std::runtime_error("cannot size " + image_);
        run({findTool("mkfs.exfat"), image_});
        if (::mkdir(mountPoint_.c_str(), 0755) != 0)
            throw std::runtime_error("cannot create " + mountPoint_);
        attachAndMount();
    } catch (...) {
        takeDown();
        throw;
    }
}

void ExfatVolume::attachAndMount()
{
    std::string shown;
    run({findTool("losetup"), "-f", "--show", image_}, &shown);
    device_ = firstLine(shown);
    run({findTool("mount.exfat-fuse"), device_, mountPoint_});
    mounted_ = true;
    struct statfs info;
    if (::statfs(mountPoint_.c_str(), &info) != 0 || info.f_type != fuseMagic)
        throw std::runtime_error("no FUSE volume at " + mountPoint_);
}

// The old device goes only once the new one is attached, so the volume comes back on another
// device, as a card put back after another was plugged in does.
void ExfatVolume::mountAgain()
{
    unmount();
    std::string old = std::move(device_);
    try {
        attachAndMount();
    } catch (...) {
        detach(old);
        takeDown();
        throw;
    }
    detach(old);
}

ExfatVolume::~ExfatVolume()
{
    takeDown();
}

void ExfatVolume::takeDown() noexcept
{
    unmount();
    detach(device_);
}

void ExfatVolume::unmount() noexcept
{
    if (mounted_) {
        // A file still open elsewhere keeps it busy for a moment; then let go lazily.
        int attempts = 50;
        while (::umount2(mountPoint_.c_str(), 0) != 0 && errno == EBUSY && --attempts > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (attempts == 0)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
}

void ExfatVolume::detach(std::string& device) noexcept
{
    if (!device.empty()) {
        // Detaches at once, or as soon as the exiting FUSE daemon lets go of it.
        runCommand({findTool("losetup"), "-d", device});
        device.clear();
    }
}

} // namespace testsupport
