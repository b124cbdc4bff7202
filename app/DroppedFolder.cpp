#include "app/DroppedFolder.h"

#include "app/CommandLine.h"
#include "platform/system/Directory.h"

#include <QByteArray>

namespace app {
namespace {

// The path's bytes exactly as the URL encodes them: a name that is not UTF-8 keeps its bytes.
std::optional<std::string> localPath(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // The kernel would end a path at a NUL and reach another entry.
    if (bytes.contains('\0'))
        return std::nullopt;
    return absoluteFolderPath(std::nullopt, bytes.toStdString());
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::optional<std::string> droppedFolder(const QList<QUrl>& urls)
{
    if (urls.size() != 1)
        return std::nullopt;
    const std::optional<std::string> path = localPath(urls.front());
    if (!path)
        return std::nullopt;
    std::string folder;
    switch (platform::entryKind(*path)) {
    case platform::EntryKind::Directory:
        folder = *path;
        break;
    case platform::EntryKind::RegularFile:
        folder = folderOf(*path);
        break;
    case platform::EntryKind::Other:
        return std::nullopt;
    }
    if (!whyNotShown(folder).empty())
        return std::nullopt;
    return folder;
}

} // namespace app
