/*
 * Builds the sentences that say what a click would do to a folder and why a run could not read
 * one. Both public functions name the folder through shown and word a read error through
 * cannotBeRead, so the two texts agree.
 */
#include "app/ClickText.h"

#include "browse/FileListing.h"
#include "platform/system/ShownName.h"

namespace app {

namespace {

// An empty folder path stands for the root and is shown as "/".
QString shown(const std::string& folder)
{
    return platform::shownName(folder.empty() ? "/" : folder);
}

QString cannotBeRead(int readError)
{
    return QString::fromStdString(browse::cannotBeReadText(readError));
}

} // namespace

QString clickDescription(const std::optional<std::string>& folder, std::size_t files, int readError,
                         bool lowerCase)
{
    if (!folder)
        return QStringLiteral("Renames nothing: no folder is selected");
    if (readError)
        return QStringLiteral("Renames nothing: ") + shown(*folder) + u' ' +
               cannotBeRead(readError);
    // The read error is tested before this, so a folder that could not be read is not reported as
    // holding no files.
    if (files == 0)
        return QStringLiteral("Renames nothing: ") + shown(*folder) +
               QStringLiteral(" holds no files");
    const QString count =
        files == 1 ? QStringLiteral("the 1 file") : QStringLiteral("the %1 files").arg(files);
    return QStringLiteral("Renames ") + count + QStringLiteral(" of ") + shown(*folder) +
           QStringLiteral(" to ") +
           (lowerCase ? QStringLiteral("lowercase") : QStringLiteral("UPPERCASE"));
}

QString unreadableFolderRunText(const std::string& folder, int readError)
{
    return QStringLiteral("No file was renamed: ") + shown(folder) + u' ' + cannotBeRead(readError);
}

} // namespace app
