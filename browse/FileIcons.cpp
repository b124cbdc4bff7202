/*
 * Looks icons up by name in the desktop theme and names one of the widget style's own icons as the
 * substitute, for a theme that lacks the one asked for.
 */
#include "browse/FileIcons.h"

#include "browse/NameOrder.h"

#include <QApplication>
#include <QStyle>

namespace browse {
namespace {

QIcon styleIcon(QStyle::StandardPixmap icon)
{
    return QApplication::style()->standardIcon(icon);
}

} // namespace

FileIcons::FileIcons() : fallback_(styleIcon(QStyle::SP_FileIcon)) {}

QIcon FileIcons::iconFor(std::string_view name)
{
    const QMimeType type =
        mimeTypes_.mimeTypeForFile(decodedName(name), QMimeDatabase::MatchExtension);
    const QString kind = type.name();
    if (const auto known = byKind_.constFind(kind); known != byKind_.constEnd())
        return *known;
    // Tried in order: the theme's icon for the exact MIME type, its icon for the wider group, then
    // fallback_. The result is kept under the type's name, so b.txt after a.txt takes the icon
    // already found for text/plain.
    QIcon icon =
        QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback_));
    byKind_.insert(kind, icon);
    return icon;
}

FolderIcons::FolderIcons()
    : closedFolder(QIcon::fromTheme("folder", styleIcon(QStyle::SP_DirClosedIcon))),
      openFolder(QIcon::fromTheme("folder-open", styleIcon(QStyle::SP_DirOpenIcon))),
      hardDisk(QIcon::fromTheme("drive-harddisk", styleIcon(QStyle::SP_DriveHDIcon))),
      opticalDisc(QIcon::fromTheme("media-optical", styleIcon(QStyle::SP_DriveCDIcon)))
{
}

} // namespace browse
