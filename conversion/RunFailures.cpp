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

void RunFailures::add(std::string_view name, std::string_view newName, int error)
{
    kept_.push_back({std::string(name), std::string(newName), renameFailureReason(error, newName)});
}

namespace {

std::string line(const RunFailures::Kept& kept)
{
    return kept.name + ": " + kept.reason;
}

std::string countLine(std::size_t count)
{
    return count == 1 ? "1 file kept its name:"
                      : std::to_string(count) + " files kept their names:";
}

} // namespace

std::string RunFailures::summary() const
{
    const std::size_t count = kept_.size();
    std::string text = countLine(count);
    const std::size_t named = std::min(count, shownByName);
    for (std::size_t i = 0; i < named; ++i)
        text += "\n" + line(kept_[i]);
    if (count > named)
        text += "\nand " + std::to_string(count - named) + " more";
    return text;
}

std::string RunFailures::details() const
{
    std::string text = countLine(kept_.size()) + "\n";
    for (const Kept& kept : kept_)
        text += line(kept) + "\n";
    return text;
}

} // namespace conversion
