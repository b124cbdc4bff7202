#include "FileIcons.h"

#include "NameOrder.h"

#include <QApplication>
#include <QStyle>

namespace browse {

QIcon FileIcons::iconFor(std::string_view name)
{
    const QMimeType type =
        mimeTypes_.mimeTypeForFile(displayName(name), QMimeDatabase::MatchExtension);
    const QString kind = type.name();
    if (const auto known = byKind_.constFind(kind); known != byKind_.constEnd())
        return *known;
    const QIcon fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QIcon icon =
        QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    byKind_.insert(kind, icon);
    return icon;
}

} // namespace browse
