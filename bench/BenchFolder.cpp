/*
 * Makes, checks and clears a folder of empty files with mixed-case names, and times a plain loop
 * that renames them to lower case. One list of names ties the steps together: it is generated
 * once, the files are created from it, and the renaming and the check both derive the lower-case
 * names from it. The folder has to be prepared before it is renamed, checked or removed. Failed
 * setup and cleanup calls throw, while a failed rename shows only in the check.
 */
#include "bench/BenchFolder.h"

#include "bench/BenchTiming.h"
#include "conversion/CaseMapping.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace bench {

namespace {

// Reads errno, so call it straight after the failed call, before anything else can change it.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

template <typename Visit> void forEachName(const std::string& folder, Visit&& visit)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        fail("cannot read " + folder);
    while (const dirent* entry = readdir(dir)) {
        // This view points into the directory entry, which the next readdir may overwrite; a
        // visitor that keeps the name must copy it.
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            visit(name);
    }
    closedir(dir);
}

} // namespace

std::vector<std::string> benchNames(int count)
{
    static const char* const stems[] = {"Photo", "IMG_",  "Annual Report", "Scan",  "Invoice",
                                        "DSC",   "Notes", "ReadMe",        "Track", "Mixed Case"};
    static const char* const otherScripts[] = {"ÄRGER", "straßE"};
    static const char* const suffixes[] = {".JPG", ".txt", ".Doc", ".PNG",
                                           ".pdf", ".Mp3", ".TXT", ".tar.GZ"};
    std::vector<std::string> names;
    // A negative count would turn into a huge size here and make reserve throw.
    names.reserve(static_cast<std::size_t>(count));
    char number[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, " %06d", i);
        const auto u = static_cast<std::size_t>(i);
        const char* stem = i % 50 == 0 ? otherScripts[(u / 50) % std::size(otherScripts)]
                                       : stems[u % std::size(stems)];
        // The number keeps the names distinct even in lower case. Index 57 gives "ReadMe
        // 000057.JPG"; index 50, a multiple of 50, gives "straßE 000050.tar.GZ".
        names.push_back(std::string(stem) + number + suffixes[(u / 7) % std::size(suffixes)]);
    }
    // The same scrambled order in every run, so that runs compare.
    std::mt19937 engine(2000); // NOLINT(cert-msc51-cpp)
    std::shuffle(names.begin(), names.end(), engine);
    return names;
}

void prepareFolder(const std::string& folder, const std::vector<std::string>& names)
{
    if (mkdir(folder.c_str(), 0755) != 0)
        fail("cannot create " + folder);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        fail("cannot open " + folder);
    for (const std::string& name : names) {
        // O_EXCL makes a repeated name throw instead of quietly leaving fewer files than names.
        const int fd = openat(dir, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            fail("cannot create " + name);
        close(fd);
    }
    // Waits until the new files are written out, so that this work does not run on into a later
    // timing.
    syncfs(dir);
    close(dir);
}

std::size_t countMismatches(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> lowered;
    for (const std::string& name : names)
        lowered.push_back(conversion::lowerCaseName(name));
    return countDifferences(folder, lowered);
}

std::size_t countDifferences(const std::string& folder, const std::vector<std::string>& names)
{
    std::unordered_set<std::string> expected(names.begin(), names.end());
    std::size_t mismatches = 0;
    forEachName(folder, [&](std::string_view name) {
        if (expected.erase(std::string(name)) == 0)
            ++mismatches;
    });
    // What is left in the set was never found. A file still called "Scan 000003.JPG" therefore
    // counts twice: as an unexpected name and as the missing "scan 000003.jpg".
    return mismatches + expected.size();
}

double renameToLowerCase(const std::string& folder, const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    for (const std::string& name : names) {
        const std::string from = folder + "/" + name;
        const std::string to = folder + "/" + conversion::lowerCaseName(name);
        // RENAME_NOREPLACE leaves an existing target alone. The time includes building the paths
        // and converting the names.
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    }
    return secondsSince(start);
}

void removeFolder(const std::string& folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        fail("cannot open " + folder);
    forEachName(folder, [&](std::string_view name) {
        // Without flags unlinkat refuses a directory, so a subfolder ends the removal with an
        // exception.
        if (unlinkat(dir, std::string(name).c_str(), 0) != 0)
            fail("cannot remove " + std::string(name));
    });
    close(dir);
    if (rmdir(folder.c_str()) != 0)
        fail("cannot remove " + folder);
}

} // namespace bench
