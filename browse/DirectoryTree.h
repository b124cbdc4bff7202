#pragma once

#include "browse/FolderModel.h"
#include "platform/system/CurrentFolder.h"

#include <QPen>
#include <QTreeView>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class TFileList;

namespace platform {
class FolderWatcher;
enum class EntryChange;
class MountWatcher;
} // namespace platform

// The folder tree: mounted volumes at the top, their folders below, read as they are opened.
// It follows folders created, removed and renamed where it shows them, and volumes that are
// mounted or unmounted, and keeps its selection by path across such changes.
class TDirectoryTree : public QTreeView {
    Q_OBJECT
public:
    // Shows the volumes, selects "/" and then the process's working directory.
    explicit TDirectoryTree(QWidget* parent);
    ~TDirectoryTree() override;

    // The selected folder: no final "/", the root "/" as the empty string; nothing while no
    // folder is selected.
    const std::optional<std::string>& FolderPath() const { return folderPath_; }

    // The list that shows the files of the selected folder; it moves there at once.
    void setFileList(TFileList* list);
    TFileList* fileList() const { return fileList_; }

    // Selects a folder by its full path, matched without regard to case; a folder that is
    // gone gives its nearest existing ancestor, one below a hidden folder keeps the selection.
    void selectFolder(const std::string& path);

    // While a run renames the files of the selected folder: the folder is not watched, as the
    // kernel would queue an event per rename that nobody reads, and changes on disk wait, so
    // that the folder and the list stay as they are. Once released, the folder is read again
    // and the changes are applied.
    void holdForRun();
    void releaseAfterRun();

    // Drawn around the selected caption while the tree has no focus; with the focus, the
    // caption has a dotted focus frame instead.
    const QPen& selectionPen() const { return selectionPen_; }

    // Scrolls sideways as far as needed to show the row's icon and the start of its caption.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The column is as wide as the widest row shown.
    void updateGeometries() override;

private:
    void select(browse::FolderNode* node);
    void adopt(browse::FolderNode* node);
    void onFolderEntryChanged(const std::string& folder, const std::string& name, bool isDirectory,
                              platform::EntryChange change);
    void scheduleDiskChanges();
    void applyDiskChanges();
    int widestRow();
    int rowWidth(const browse::FolderNode& node, const QStyleOptionViewItem& option);
    void holdTopRow();
    void restoreTopRow();

    std::unique_ptr<platform::FolderWatcher> folderWatcher_;
    std::unique_ptr<platform::MountWatcher> mountWatcher_;
    std::unique_ptr<browse::FolderModel> model_;
    QPen selectionPen_;
    browse::FolderNode* selected_ = nullptr;
    std::optional<std::string> folderPath_;
    // Which folder on disk is selected, to know it again should it move.
    std::optional<platform::FolderId> selectedId_;
    TFileList* fileList_ = nullptr;
    // Each row is measured once, when it first shows; the column's width is the widest.
    std::unordered_map<const browse::FolderNode*, int> rowWidths_;
    // The row at the top while rows come or go above it, to keep it there.
    QPersistentModelIndex topRow_;

    // Changes on disk, gathered until the event loop has delivered all that came together.
    std::set<std::string> changedFolders_;
    // Folders that moved in meanwhile, by their full paths.
    std::vector<std::string> movedInFolders_;
    bool volumesChanged_ = false;
    bool eventsLost_ = false;
    bool changesPending_ = false;
    bool applyingChanges_ = false;
    bool heldForRun_ = false;
};
