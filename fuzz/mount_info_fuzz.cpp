// Mount points and volume labels come from whoever named the folder or made the stick: any text
// as /proc/self/mountinfo and as a label link's name must parse without harm, and a mount point
// escaped as the kernel escapes it must come back byte for byte.
#include "platform/system/Volumes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The kernel's octal escapes for the bytes that would break a mountinfo line apart.
std::string escapedAsKernel(std::string_view path)
{
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto mounts = platform::parseMountInfo(text);
    for (const auto& mount : mounts)
        require(!mount.mountPoint.empty() && !mount.fsType.empty() && !mount.source.empty());
    const auto volumes = platform::volumesFrom(mounts, {{"/dev/sda1", "Stick"}});
    for (const auto& volume : volumes)
        platform::volumeCaption(volume);

    require(platform::unescapeMountField(text).size() <= text.size());
    require(platform::unescapeLabel(text).size() <= text.size());

    // A mount point is always absolute: "/" and then any bytes.
    const std::string mountPoint = "/" + std::string(text);
    const std::string line =
        "36 35 98:0 / " + escapedAsKernel(mountPoint) + " rw,noatime - exfat /dev/sda1 rw\n";
    const auto parsed = platform::parseMountInfo(line);
    require(parsed.size() == 1 && parsed[0].mountPoint == mountPoint &&
            parsed[0].fsType == "exfat" && parsed[0].source == "/dev/sda1");
    return 0;
}
