#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <string_view>

namespace browse {

// Small icons for files, looked up by the kind of file the name says (its MIME type from the
// name alone, the file is not opened) and kept per kind.
class FileIcons {
public:
    QIcon iconFor(std::string_view name);

private:
    QMimeDatabase mimeTypes_;
    QHash<QString, QIcon> byKind_;
};

} // namespace browse
