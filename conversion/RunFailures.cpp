/*
 * Collects the files that kept their names in a run and words them for the user. A reason is made
 * from the errno when the failure is added, so summary and details only join finished lines, in
 * the order the failures came in. renameFailureReason also serves as the fallback for failures of
 * folders.
 */
#include "conversion/RunFailures.h"

#include "platform/system/ErrorText.h"
#include "platform/system/ShownName.h"

#include <algorithm>
#include <cerrno>

namespace conversion {

QString renameFailureReason(int error, std::string_view newName)
{
    // Only the first case reads newName, so callers with other failures to word may pass an empty
    // one.
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("a file named ") + platform::shownName(newName) +
               QStringLiteral(" already exists");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("the volume is read-only");
    case ENOENT:
    case ESTALE:
        return QStringLiteral("the file is gone");
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
        return QStringLiteral("the volume is gone");
    case EBUSY:
        return QStringLiteral("the file is in use");
    case ENAMETOOLONG:
        return QStringLiteral("the new name is too long");
    case ENOSPC:
        return QStringLiteral("the volume is full");
    default:
        return QString::fromStdString(platform::errorText(error));
    }
}

QString folderFailureReason(int error)
{
    // These two codes are caught first because renameFailureReason would say that the file is
    // gone.
    return error == ENOENT || error == ESTALE ? QStringLiteral("the folder is gone")
                                              : renameFailureReason(error, {});
}

void RunFailures::add(std::string_view name, std::string_view newName, int error)
{
    addWithReason(name, newName, renameFailureReason(error, newName));
}

void RunFailures::addWithReason(std::string_view name, std::string_view newName,
                                const QString& reason)
{
    // Both names are copied, so the caller's views need not outlive the call.
    kept_.push_back({std::string(name), std::string(newName), reason});
}

namespace {

QString line(const RunFailures::Kept& kept)
{
    return platform::shownName(kept.name) + QStringLiteral(": ") + kept.reason;
}

QString countLine(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 file kept its name:")
                      : QString::number(count) + QStringLiteral(" files kept their names:");
}

} // namespace

QString RunFailures::summary() const
{
    const std::size_t count = kept_.size();
    QString text = countLine(count);
    // Caps the lines that name a file: if shownByName were 10, 12 failures would give ten such
    // lines and then "and 2 more". With no failures only the count line is left, as "0 files kept
    // their names:".
    const std::size_t named = std::min(count, shownByName);
    for (std::size_t i = 0; i < named; ++i)
        text += u'\n' + line(kept_[i]);
    if (count > named)
        text += QStringLiteral("\nand ") + QString::number(count - named) + QStringLiteral(" more");
    return text;
}

QString RunFailures::details() const
{
    // Unlike the summary this names every file, without a cap, and ends each line with a newline,
    // the last one too.
    QString text = countLine(kept_.size()) + u'\n';
    for (const Kept& kept : kept_)
        text += line(kept) + u'\n';
    return text;
}

} // namespace conversion
