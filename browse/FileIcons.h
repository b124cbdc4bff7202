#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <string_view>

namespace browse {

// Every look-up in the desktop's icon theme reads the theme's folders again where the theme has
// no cache (as in a user's own install prefix), so icons are looked up once per kind and kept.

// Small icons for files, looked up by the kind of file the name says (its MIME type from the
// name alone, the file is not opened) and kept per kind.
class FileIcons {
public:
    FileIcons();
    QIcon iconFor(std::string_view name);

private:
    QMimeDatabase mimeTypes_;
    QHash<QString, QIcon> byKind_;
    QIcon fallback_;
};

// The icons of the folder tree, looked up together once.
struct FolderIcons {
    FolderIcons();

    QIcon closedFolder;
    QIcon openFolder;
    QIcon hardDisk;
    QIcon opticalDisc;
};

} // namespace browse
