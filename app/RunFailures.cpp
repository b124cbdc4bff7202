/*
 * Collects the files a run could not rename and words them for the message box. add() counts each
 * failure but keeps a line only for the first shownByName of them, and summary() reports the rest
 * as a number.
 */
#include "app/RunFailures.h"

#include <cerrno>
#include <cstring>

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
    default: {
        // The system's text follows "name: " in mid-sentence, so its first letter is lowered, as
        // in "input/output error". Only ASCII capitals are touched.
        std::string text = std::strerror(error);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
            text[0] = static_cast<char>(text[0] + 0x20);
        return text;
    }
    }
}

void RunFailures::add(std::string_view name, std::string_view newName, int error)
{
    if (++count_ <= shownByName)
        lines_.push_back(std::string(name) + ": " + renameFailureReason(error, newName));
}

std::string RunFailures::summary() const
{
    std::string text =
        count_ == 1 ? "1 file kept its name:" : std::to_string(count_) + " files kept their names:";
    for (const std::string& line : lines_)
        text += "\n" + line;
    // With 12 failures and 10 lines kept, this adds "and 2 more".
    if (count_ > lines_.size())
        text += "\nand " + std::to_string(count_ - lines_.size()) + " more";
    return text;
}
