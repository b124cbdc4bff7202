#pragma once

#include "browse/FileIcons.h"
#include "browse/NameOrder.h"
#include "platform/system/Volumes.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace browse {

// A node of the folder tree: a volume at the top level, folders below it.
struct FolderNode {
    std::string name; // as stored on disk; a volume's mount point
    std::string path; // folder path form: no final "/", the root empty
    QString caption;
    std::string fsType; // volumes only
    FolderNode* parent = nullptr;
    int row = 0;
    bool isVolume = false;
    bool read = false; // subfolders are read when the node is first expanded
    std::vector<std::unique_ptr<FolderNode>> children;
    std::optional<bool> hasShownFolders; // the cheap look before reading, once asked for
};

// The folder tree's data: volumes and the folders read so far, in display order.
class FolderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    FolderNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const FolderNode* node) const;
    const std::vector<std::unique_ptr<FolderNode>>& volumes() const { return root_.children; }
    std::vector<FolderNode*> nodesAt(const std::string& path) const;

    // Takes the volumes mounted now: gone ones leave, new ones come in at their place.
    void setVolumes(const std::vector<platform::Volume>& volumes);
    // Looks into a folder not read yet for a shown subfolder, stopping at the first; where it
    // finds none, views learn that the expand button has gone.
    void lookForFolders(FolderNode* node);
    // Reads a node's subfolders if that has not been done yet.
    void readChildren(FolderNode* node);
    // Reads a node's subfolders again, keeping the nodes of those that are still there.
    void refresh(FolderNode* node);
    void refreshAll();
    // Ends a series of refreshes; the view learns of expand buttons that came or went.
    void finishRefresh();

    // The node a folder path leads to, walking down from the volume it lies on and reading
    // subfolders on the way, matched without regard to case. A folder that does not exist
    // gives its nearest existing ancestor; a folder below a hidden one gives nothing.
    FolderNode* locate(const std::string& folderPath);

    // The selected node shows the open folder icon.
    void setOpenNode(const FolderNode* node);

    std::function<void(const FolderNode&)> OnNodeAdded;
    std::function<void(const FolderNode&)> OnNodeRemoved;

private:
    FolderNode* addChild(FolderNode* parent, std::unique_ptr<FolderNode> child, int row);
    void removeChild(FolderNode* parent, int row);
    void forgetSubtree(const FolderNode& node);
    std::unique_ptr<FolderNode> makeFolder(const FolderNode& parent, std::string name) const;
    void renumber(FolderNode* parent, int from);
    const QIcon& iconFor(const FolderNode& node) const;

    FolderNode root_;
    NameOrder order_;
    FolderIcons icons_;
    std::unordered_multimap<std::string, FolderNode*> byPath_;
    const FolderNode* openNode_ = nullptr;
    bool buttonsChanged_ = false;
};

} // namespace browse
