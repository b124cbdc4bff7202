#pragma once

#include "platform/system/FolderWatcher.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Tells when a folder's own rights (mode, owner, ACL) may have changed, so that a folder that
// could not be read is read again and one that could is found closed. A folder without the
// right to read it cannot be watched itself, so its parent's watch tells; where that watch sees
// nothing (the root, a parent that cannot be watched, a folder where a volume is mounted), the
// folder is looked at every 2 s instead.
class FolderRightsWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int lookIntervalMs = 2000;

    explicit FolderRightsWatch(QObject* parent = nullptr);

    // Follows a folder by its full path, in place of the one followed before.
    void follow(const std::string& folder);
    void stop();

    // True while the folder is looked at on a timer rather than watched.
    bool looksOnATimer() const { return looks_.isActive(); }

signals:
    void rightsMayHaveChanged();

private:
    // What a look at the folder finds: its rights and the time they last changed, or the errno.
    struct Look {
        int error = 0;
        std::uint32_t mode = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
        std::int64_t changedSeconds = 0;
        std::uint32_t changedNanoseconds = 0;
        bool operator==(const Look&) const = default;
    };
    static Look lookAt(const std::string& path);
    void lookAgain();

    FolderWatcher parentWatcher_{WatchedChanges::Attributes};
    QTimer looks_;
    std::string folder_;
    std::string name_;
    std::optional<std::string> watchedParent_;
    Look last_;
};

} // namespace platform
