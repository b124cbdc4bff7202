#pragma once

#include "platform/system/FileDescriptor.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace platform {

// How an entry of a watched folder changed. A folder that moved in keeps its identity; one
// created may have the number of one just removed.
enum class EntryChange { Created, Removed, MovedIn, MovedOut };

// What a watcher follows: the entries that come and go, or the attributes (mode, owner, ACL,
// times) of the folder and of its entries.
enum class WatchedChanges { Entries, Attributes };

// Watches folders for entries created, removed or renamed in them, or for attributes changed
// (inotify). Several paths may name one folder; each is reported.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(WatchedChanges changes = WatchedChanges::Entries,
                           QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Counted: a path watched twice needs two unwatch calls. False where the folder cannot be
    // watched (no right to read it, the kernel's limit reached).
    bool watch(const std::string& folder);
    void unwatch(const std::string& folder);

    // Stops watching a folder for a while, with every path that names it, and takes it up again:
    // while many entries change that nobody will read about, the kernel need not queue them.
    // What changed meanwhile is not reported.
    void pause(const std::string& folder);
    void resume();

signals:
    // An entry of a watched folder came or went; isDirectory as the kernel tells it. Receivers
    // may watch and unwatch.
    void entryChanged(const std::string& folder, const std::string& name, bool isDirectory,
                      platform::EntryChange change);
    // The attributes of a watched folder (name empty) or of one of its entries changed.
    void attributesChanged(const std::string& folder, const std::string& name);
    // Events were lost; every watched folder may have changed.
    void eventsLost();

private:
    struct Watch {
        int descriptor = -1;
        int uses = 0;
    };
    int addWatch(const std::string& folder) const;
    void onReadable();
    void forget(int descriptor);

    std::uint32_t events_;
    FileDescriptor inotify_;
    QSocketNotifier* notifier_ = nullptr;
    std::unordered_map<std::string, Watch> byPath_;
    std::unordered_map<int, std::vector<std::string>> pathsByDescriptor_;
    std::unordered_map<std::string, int> pausedUses_;
};

} // namespace platform
