/*
 * Plays renames in one folder against a set of its names held in memory, so that each answer
 * counts the renames before it and the disk stays as it is. The first real change of name loads
 * the set; an error there is kept and answers later changes too. Where the folder ignores case, a
 * count per lower-case spelling moves in step with the set.
 */
#include "platform/system/RenamePreview.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/Directory.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string lowered(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), asciiLower);
    return name;
}

} // namespace

RenamePreview::RenamePreview(const SysResult<FileDescriptor>& folder)
{
    // Only a pointer is kept: the caller's folder must outlive the preview.
    if (!folder)
        error_ = folder.error();
    else
        folder_ = &folder.value();
}

// The folder is read at the first rename it is asked for; whether it ignores case is told as
// the run's renames tell it: a name's other spelling resolves while the folder does not hold it.
void RenamePreview::readFolder(const std::string& someName)
{
    read_ = true;
    if (error_ != 0)
        return;
    // A rename writes to the folder, so one that can be listed but not written fails here, judged
    // by the effective user.
    if (faccessat(folder_->get(), ".", W_OK, AT_EACCESS) != 0) {
        error_ = errno;
        return;
    }
    auto listed = entryNames(*folder_);
    if (!listed) {
        error_ = listed.error();
        return;
    }
    names_.insert(listed->begin(), listed->end());
    const std::string swapped = asciiCaseSwapped(someName);
    struct stat found {};
    // With "a.txt" listed and "A.TXT" not, finding "A.TXT" shows that case is ignored.
    ignoresCase_ = swapped != someName && !names_.contains(swapped) &&
                   fstatat(folder_->get(), swapped.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    if (ignoresCase_)
        for (const std::string& name : names_)
            ++spellings_[lowered(name)];
}

void RenamePreview::take(const std::string& name)
{
    names_.insert(name);
    if (ignoresCase_)
        ++spellings_[lowered(name)];
}

void RenamePreview::drop(const std::string& name)
{
    names_.erase(name);
    if (ignoresCase_)
        --spellings_[lowered(name)];
}

RenameResult RenamePreview::rename(const std::string& oldName, const std::string& newName)
{
    if (oldName == newName)
        return {};
    if (!read_)
        readFolder(oldName);
    if (error_ != 0)
        return {error_};
    if (!names_.contains(oldName))
        return {ENOENT};
    const bool sameSpelling = lowered(oldName) == lowered(newName);
    // The old name counts itself under a shared spelling: "a.txt" to "A.txt" finds 1 and passes,
    // to "B.txt" a single "b.txt" bars it.
    const bool taken = names_.contains(newName) ||
                       (ignoresCase_ && spellings_[lowered(newName)] > (sameSpelling ? 1 : 0));
    if (taken)
        return {EEXIST};
    drop(oldName);
    take(newName);
    return {};
}

} // namespace platform
