#pragma once

#include <QList>
#include <QUrl>

#include <optional>
#include <string>

namespace app {

// The folder that a drop of these URLs (a text/uri-list) selects in the tree, as the folder
// argument does: one local folder itself, or the folder of one local file. Nothing for anything
// else: no URL or several, another scheme or host, a path that is not there or neither a folder
// nor a file, a folder below a hidden one, which the tree does not show.
std::optional<std::string> droppedFolder(const QList<QUrl>& urls);

} // namespace app
