// The profile reader and writer on arbitrary file contents: no crash, a value written is the
// value read back, and a commit writes what the file read in memory before it.
#include "settings/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string& scratchFolder()
{
    static std::string folder;
    return folder;
}

// The folder goes when the run ends, so that runs leave nothing behind.
void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

const std::string& scratchFile()
{
    static const std::string path = [] {
        const char* shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = std::string(shm) + "/ini_fuzz.XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        scratchFolder() = folder;
        std::atexit(removeScratchFolder);
        return folder + "/fuzz.dat";
    }();
    return path;
}

void putFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratchFile();
    putFile(path, data, size);

    for (const char* key : {"Flags", "NormPos", "lower_Checked", ""})
        settings::readProfileString(path, "MAIN", key, "default");
    settings::readProfileInt(path, "main", "PixelsPerInch", 96);
    settings::readProfileString(path, "", "", "");

    settings::writeProfileString(path, "MAIN", "NormPos", "1,2,3,4");
    if (settings::readProfileString(path, "MAIN", "normpos", "") != "1,2,3,4")
        std::abort();
    settings::writeProfileString(path, "Other", "Key", "");
    if (settings::readProfileString(path, "OTHER", "KEY", "x") != "")
        std::abort();
    if (settings::readProfileString(path, "MAIN", "NormPos", "") != "1,2,3,4")
        std::abort();

    // One load, several changes, one commit: what was read in memory is what the file holds.
    putFile(path, data, size);
    settings::ProfileFile file(path);
    file.writeString("MAIN", "Flags", "0");
    file.writeString("main", "flags", "1");
    file.writeString("New", "Key", "v");
    if (file.readString("MAIN", "FLAGS", "") != "1")
        std::abort();
    file.commit();
    const settings::ProfileFile reloaded(path);
    for (const char* key : {"Flags", "NormPos", "lower_Checked", "Key"})
        for (const char* section : {"MAIN", "New"})
            if (reloaded.readString(section, key, "default") !=
                file.readString(section, key, "default"))
                std::abort();
    std::remove(path.c_str());
    return 0;
}
