/*
 * Builds a chain of equally named folders, one inside the other, and takes it down again. A
 * descriptor stays open for every level and each call names a single step from it, so the whole
 * path may grow longer than a system call accepts.
 */
#include "tests/support/DeepFolder.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

DeepFolder::DeepFolder(const std::string& below, const std::string& name, int depth)
    : name_(name), path_(below)
{
    levels_.push_back(open(below.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < depth && levels_.back() >= 0; ++level) {
        if (mkdirat(levels_.back(), name.c_str(), 0755) != 0)
            break;
        levels_.push_back(openat(levels_.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        path_ += "/" + name;
    }
    // The starting folder counts too: a depth of 3 needs 4 descriptors.
    if (levels_.back() < 0 || static_cast<int>(levels_.size()) != depth + 1)
        throw std::runtime_error("cannot make the nested folders below " + below);
}

DeepFolder::~DeepFolder()
{
    for (const std::string& file : files_)
        unlinkat(levels_.back(), file.c_str(), 0);
    // From the deepest level up, as only an empty folder can be removed; the starting folder is
    // closed but stays.
    for (std::size_t level = levels_.size() - 1; level > 0; --level) {
        close(levels_[level]);
        unlinkat(levels_[level - 1], name_.c_str(), AT_REMOVEDIR);
    }
    close(levels_.front());
}

void DeepFolder::file(const std::string& name)
{
    const int fd = openat(levels_.back(), name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot make " + name + " in the deepest folder");
    close(fd);
    files_.push_back(name);
}

} // namespace testsupport
