/*
 * Makes the temporary folders that tests work in, and reads, writes and compares what is in them.
 * A refused system call ends in fail(), which throws with the text of errno; the destructor
 * instead collects its error and tries once more. contentsBelow() walks a tree through namesIn()
 * and readFile(), so it throws where either of them does.
 */
#include "tests/support/Folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Opens every folder below path to its owner, so that removing them all can go through.
void openToOwner(const std::string& path)
{
    struct stat status;
    // lstat does not follow a symbolic link, so a link to a folder ends here and nothing outside
    // the tree changes its mode.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    ::chmod(path.c_str(), 0700);
    // The mode had to change first: an ordinary owner cannot list a folder of mode 0000, nor reach
    // what is below it.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            openToOwner(path + "/" + name);
    }
}

} // namespace

TemporaryFolder::TemporaryFolder(const std::string& name)
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
    // afterwards. An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        fail("cannot create", pattern);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code failed;
    // The error_code form reports a failure instead of throwing out of a destructor. Modes are
    // touched only after a first attempt has failed.
    std::filesystem::remove_all(path_, failed);
    if (failed) {
        openToOwner(path_);
        std::filesystem::remove_all(path_, failed);
    }
}

void TemporaryFolder::makeFile(const std::string& relative, mode_t mode) const
{
    const int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        fail("cannot create", at(relative));
    ::close(fd);
}

void TemporaryFolder::makeFolder(const std::string& relative) const
{
    if (::mkdir(at(relative).c_str(), 0755) != 0)
        fail("cannot create folder", at(relative));
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        fail("cannot list", folder);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // readdir gives names in whatever order the file system keeps them; sorting makes two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::multiset<std::string> contentsBelow(const std::string& folder)
{
    std::multiset<std::string> contents;
    for (const std::string& name : namesIn(folder)) {
        const std::string path = folder + "/" + name;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0)
            fail("cannot look at", path);
        if (S_ISDIR(status.st_mode)) {
            // Folders add no entry of their own, so an empty one leaves no trace. Two files that
            // both hold "a" count twice, since a multiset keeps duplicates.
            contents.merge(contentsBelow(path));
        } else if (S_ISLNK(status.st_mode)) {
            contents.insert("link to " + std::filesystem::read_symlink(path).string());
        } else {
            contents.insert(readFile(path));
        }
    }
    return contents;
}

void writeFile(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot create", path);
    // A short write counts as a failure too.
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // close stands first in the condition so that it runs even after a failed write; some file
    // systems report a write error only there.
    if (::close(fd) != 0 || !written)
        fail("cannot write", path);
}

void writeFilesHoldingTheirNames(const std::string& folder, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        writeFile(folder + "/" + name, name);
}

std::string readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open", path);
    std::string content;
    char buffer[4096];
    ssize_t got;
    // Appending by length keeps zero bytes in the content. The loop ends with got at 0 at the end
    // of the file, or at -1 on an error.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    if (got < 0)
        fail("cannot read", path);
    return content;
}

} // namespace testsupport
