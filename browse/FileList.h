#pragma once

#include "browse/FileIcons.h"
#include "browse/FileListing.h"
#include "browse/NameOrder.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/SysResult.h"

#include <QAbstractListModel>
#include <QListView>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class FolderRightsWatch;
class FolderWatcher;
} // namespace platform

namespace browse {

// The names of the list, one row each; icons only for the rows a view asks about. Where the
// folder could not be read, the list has no names and one grey row that says why, whole also
// as its tool tip and its accessible name.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // True for the row that says why there are no names.
    static constexpr int NoteRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    const std::vector<std::string>& names() const { return files_.names; }
    const std::vector<std::uint64_t>& inodes() const { return files_.inodes; }
    void setFiles(ListedFiles files);
    // Reads the folder again over the files held; where it cannot be read whole, the list holds
    // no files and the errno is given.
    platform::SysResult<void> readAgain(const std::string& folder, const NameOrder& order);
    void setNote(const QString& note);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ListedFiles files_;
    QString note_;
    mutable FileIcons icons_;
};

} // namespace browse

// The ordinary files of one folder, in the order the user's locale gives without regard to
// case: always those of the folder the tree selected, or none and why. The list keeps its
// folder as a path and holds nothing open there, so that a volume it shows can be unmounted;
// the process's current directory is only read, at the start. Files that others make, remove
// or rename there show within a second, and so does a change of the folder's own rights.
class TFileList : public QListView {
    Q_OBJECT
public:
    explicit TFileList(QWidget* parent);
    ~TFileList() override;

    // The names as stored on disk, byte for byte, in display order.
    const std::vector<std::string>& Items() const { return model_->names(); }
    // The inode number of each of them as the folder's listing gave it, at the same place.
    const std::vector<std::uint64_t>& listedInodes() const { return model_->inodes(); }

    // Reads the list's folder again; the folder stays the same, and so do the row in view and
    // the current file where it is still there.
    void ReloadFiles();

    // Moves the list to a folder the tree selected (folder path form).
    void followFolder(const std::string& folderPath);

    // The folder shown, in folder path form.
    const std::string& folder() const { return folder_; }

    // The errno that stopped the last read of the folder; 0 when it was read whole.
    int readError() const { return readError_; }

    // While a run renames the files, the folder is not watched: the kernel would queue an event
    // per rename that nobody reads. The run reads the list again at its end.
    void holdForRun();
    void releaseAfterRun();

signals:
    // The names or the reason why there are none changed.
    void filesChanged();

protected:
    // A list with no current row has nothing to mark the focus on, so while it has the focus
    // a dotted frame goes round its inside.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The grey line is wrapped to the width anew.
    void resizeEvent(QResizeEvent* event) override;

private:
    void readFolder(bool keepView);
    platform::SysResult<void> readNames(const std::string& path, bool again);
    void watchFolder();
    void unwatchFolder();

    std::unique_ptr<browse::FileListModel> model_;
    browse::NameOrder order_;
    std::string folder_;
    std::optional<platform::FolderId> folderId_;
    int readError_ = 0;
    std::unique_ptr<platform::FolderWatcher> watcher_;
    std::unique_ptr<platform::FolderRightsWatch> rights_;
    std::optional<std::string> watched_;
    // A folder that cannot be read cannot be watched either, until it can be read again.
    bool watchingEntries_ = false;
    // Changes come in bursts; they are read once the burst has had a moment.
    QTimer reloadSoon_;
    bool heldForRun_ = false;
};
