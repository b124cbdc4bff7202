#include "conversion/RunFailures.h"

#include "platform/system/ErrorText.h"

#include <algorithm>
#include <cerrno>

namespace conversion {

std::string renameFailureReason(int error, std::string_view newName)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return "a file named " + std::string(newName) + " already exists";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the volume is read-only";
    case ENOENT:
    case ESTALE:
        return "the file is gone";
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
        return "the volume is gone";
    case EBUSY:
        return "the file is in use";
    case ENAMETOOLONG:
        return "the new name is too long";
    case ENOSPC:
        return "the volume is full";
    default:
        return platform::errorText(error);
    }
}

std::string folderFailureReason(int error)
{
    return error == ENOENT || error == ESTALE ? "the folder is gone"
                                              : renameFailureReason(error, {});
}

void RunFailures::add(std::string_view name, std::string_view newName, int error)
{
    addWithReason(name, renameFailureReason(error, newName));
}

void RunFailures::addWithReason(std::string_view name, std::string_view reason)
{
    lines_.push_back(std::string(name) + ": " + std::string(reason));
}

namespace {

std::string countLine(std::size_t count)
{
    return count == 1 ? "1 file kept its name:"
                      : std::to_string(count) + " files kept their names:";
}

} // namespace

std::string RunFailures::summary() const
{
    const std::size_t count = lines_.size();
    std::string text = countLine(count);
    const std::size_t named = std::min(count, shownByName);
    for (std::size_t i = 0; i < named; ++i)
        text += "\n" + lines_[i];
    if (count > named)
        text += "\nand " + std::to_string(count - named) + " more";
    return text;
}

std::string RunFailures::details() const
{
    std::string text = countLine(lines_.size()) + "\n";
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

} // namespace conversion
