/*
 * Holds the folder tree as nodes owned by their parents, with the volumes under a root that is not
 * shown, and serves it to Qt views. Children are read from disk on demand, by a view's fetch or by
 * locate, and later refreshes merge changes into the rows already there. Insertions and removals
 * keep three things in step: the children's row numbers, the byPath_ index and the listeners
 * behind OnNodeAdded and OnNodeRemoved. Refreshing only notes that expand buttons changed, so
 * finishRefresh has to follow refresh or refreshAll for views to hear of it.
 */
#include "browse/FolderModel.h"

#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "platform/system/ShownName.h"

#include <algorithm>
#include <unordered_set>

namespace browse {

FolderModel::FolderModel(QObject* parent) : QAbstractItemModel(parent)
{
    // Its children come from setVolumes and not from a folder read; marked as read, the root shows
    // them at once and canFetchMore is false for it.
    root_.read = true;
}

FolderModel::~FolderModel() = default;

FolderNode* FolderModel::nodeAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return const_cast<FolderNode*>(&root_);
    return static_cast<FolderNode*>(index.internalPointer());
}

QModelIndex FolderModel::indexOf(const FolderNode* node) const
{
    if (!node || node == &root_)
        return {};
    // The index carries the node's address and its stored row. The address stays good when
    // siblings move, since the vector holds pointers, but the row is right only if renumber ran
    // after each change.
    return createIndex(node->row, 0, const_cast<FolderNode*>(node));
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const
{
    const FolderNode* node = nodeAt(parent);
    if (column != 0 || row < 0 || !node->read || row >= static_cast<int>(node->children.size()))
        return {};
    return indexOf(node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeAt(child)->parent);
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    const FolderNode* node = nodeAt(parent);
    return node->read ? static_cast<int>(node->children.size()) : 0;
}

int FolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// A view lays out every row of an opened folder and asks each whether it has children, so the
// answer costs no disk: a folder not looked into yet counts as having subfolders until a view
// asks for the look, for the rows it shows.
bool FolderModel::hasChildren(const QModelIndex& parent) const
{
    const FolderNode* node = nodeAt(parent);
    if (node->read)
        return !node->children.empty();
    return node->isVolume || node->hasShownFolders.value_or(true);
}

void FolderModel::lookForFolders(FolderNode* node)
{
    // Volumes get an expand button without their medium being touched.
    if (node->read || node->isVolume || node->hasShownFolders)
        return;
    node->hasShownFolders = browse::hasShownFolder(enterablePath(node->path));
    // hasChildren answered yes until now, so only a no is news to the views.
    if (!*node->hasShownFolders) {
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index);
    }
}

const QIcon& FolderModel::iconFor(const FolderNode& node) const
{
    // Volumes are tested first, so an open volume keeps its disk or disc icon.
    if (node.isVolume)
        return node.fsType == "iso9660" || node.fsType == "udf" ? icons_.opticalDisc
                                                                : icons_.hardDisk;
    return &node == openNode_ ? icons_.openFolder : icons_.closedFolder;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FolderNode& node = *nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return node.caption;
    case Qt::DecorationRole:
        return iconFor(node);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return platform::shownName(node.path.empty() ? "/" : node.path);
    default:
        return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeAt(parent)->read;
}

void FolderModel::fetchMore(const QModelIndex& parent)
{
    readChildren(nodeAt(parent));
}

std::vector<FolderNode*> FolderModel::nodesAt(const std::string& path) const
{
    std::vector<FolderNode*> nodes;
    const auto [first, last] = byPath_.equal_range(path);
    // One path can have several nodes: a volume mounted at /media/usb has its own top row and may
    // also show as a folder below the volume of /.
    for (auto it = first; it != last; ++it)
        nodes.push_back(it->second);
    return nodes;
}

std::unique_ptr<FolderNode> FolderModel::makeFolder(const FolderNode& parent,
                                                    std::string name) const
{
    auto node = std::make_unique<FolderNode>();
    node->path = childFolderPath(parent.path, name);
    node->caption = platform::shownName(name);
    node->name = std::move(name);
    return node;
}

void FolderModel::renumber(FolderNode* parent, int from)
{
    for (std::size_t i = static_cast<std::size_t>(from); i < parent->children.size(); ++i)
        parent->children[i]->row = static_cast<int>(i);
}

FolderNode* FolderModel::addChild(FolderNode* parent, std::unique_ptr<FolderNode> child, int row)
{
    beginInsertRows(indexOf(parent), row, row);
    child->parent = parent;
    FolderNode* added = child.get();
    parent->children.insert(parent->children.begin() + row, std::move(child));
    // Gives the new child its row as well as the siblings pushed down.
    renumber(parent, row);
    byPath_.emplace(added->path, added);
    endInsertRows();
    // Called after endInsertRows, so the callback finds the model consistent and can ask for the
    // node's index.
    if (OnNodeAdded)
        OnNodeAdded(*added);
    return added;
}

void FolderModel::forgetSubtree(const FolderNode& node)
{
    for (const auto& child : node.children)
        forgetSubtree(*child);
    const auto [first, last] = byPath_.equal_range(node.path);
    for (auto it = first; it != last; ++it) {
        // Nodes with the same path share the key, so the entry is found by address. The loop ends
        // right after the erase, which leaves the iterator invalid.
        if (it->second == &node) {
            byPath_.erase(it);
            break;
        }
    }
    if (openNode_ == &node)
        openNode_ = nullptr;
    // Runs for children before their parent, and before removeChild destroys the nodes, so the
    // callback can still read them and drop pointers it kept.
    if (OnNodeRemoved)
        OnNodeRemoved(node);
}

void FolderModel::removeChild(FolderNode* parent, int row)
{
    beginRemoveRows(indexOf(parent), row, row);
    const auto position = parent->children.begin() + row;
    forgetSubtree(**position);
    parent->children.erase(position);
    renumber(parent, row);
    endRemoveRows();
}

void FolderModel::readChildren(FolderNode* node)
{
    if (node->read)
        return;
    auto read = readShownFolders(enterablePath(node->path), order_);
    // A failed read counts as no subfolders: the node is marked read with no rows, and a view does
    // not fetch it again.
    std::vector<std::string> names = read ? std::move(read.value()) : std::vector<std::string>{};
    node->hasShownFolders = !names.empty();
    if (names.empty()) {
        // No rows come, so the view must be told that the expand button has gone, once it is
        // done with whatever made it read the node.
        node->read = true;
        buttonsChanged_ = true;
        QMetaObject::invokeMethod(this, &FolderModel::finishRefresh, Qt::QueuedConnection);
        return;
    }
    const QModelIndex parent = indexOf(node);
    beginInsertRows(parent, 0, static_cast<int>(names.size()) - 1);
    // Has to be set before endInsertRows, as rowCount and index report no children for an unread
    // node.
    node->read = true;
    node->children.reserve(names.size());
    for (std::string& name : names) {
        auto child = makeFolder(*node, std::move(name));
        child->parent = node;
        child->row = static_cast<int>(node->children.size());
        byPath_.emplace(child->path, child.get());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
    // The callback must not add or remove rows directly under this node, as the loop is walking
    // its children.
    if (OnNodeAdded)
        for (const auto& child : node->children)
            OnNodeAdded(*child);
}

void FolderModel::refresh(FolderNode* node)
{
    if (!node->read) {
        // Only its expand button can have changed; look again when the view asks.
        node->hasShownFolders.reset();
        buttonsChanged_ = true;
        return;
    }
    // A folder that cannot be read now keeps what it showed: a read that stopped part-way would
    // drop folders that are still there, and a folder that has gone leaves with its parent's
    // refresh.
    const auto read = readShownFolders(enterablePath(node->path), order_);
    if (!read)
        return;
    const std::vector<std::string>& names = read.value();
    // The set holds views into names, which read owns for the rest of the method.
    const std::unordered_set<std::string_view> present(names.begin(), names.end());
    // Goes from the last row up, so a removal does not shift rows still to be checked.
    for (int row = static_cast<int>(node->children.size()) - 1; row >= 0; --row)
        if (!present.count(node->children[static_cast<std::size_t>(row)]->name))
            removeChild(node, row);
    for (const std::string& name : names) {
        auto& children = node->children;
        // The children are kept in the model's order, so a binary search gives the row: for a new
        // folder b between a and c it finds c, and b goes in at row 1.
        const auto place = std::lower_bound(children.begin(), children.end(), name,
                                            [this](const auto& child, const std::string& newName) {
                                                return order_.less(child->name, newName);
                                            });
        if (place != children.end() && (*place)->name == name)
            continue;
        addChild(node, makeFolder(*node, name), static_cast<int>(place - children.begin()));
    }
    if (node->children.empty())
        buttonsChanged_ = true;
}

void FolderModel::refreshAll()
{
    // Parents first; children that leave on the way are not visited.
    std::vector<FolderNode*> pending{&root_};
    while (!pending.empty()) {
        FolderNode* node = pending.back();
        pending.pop_back();
        // The root's rows are volumes, which setVolumes keeps up to date.
        if (node != &root_)
            refresh(node);
        // Pushed only after the refresh. A refresh removes rows just below its own node, and none
        // of those are pending yet, so pending holds no dangling pointer.
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
}

void FolderModel::finishRefresh()
{
    if (!buttonsChanged_)
        return;
    buttonsChanged_ = false;
    // One pair of layout signals serves however many nodes were refreshed; it makes views ask
    // hasChildren again.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void FolderModel::setVolumes(const std::vector<platform::Volume>& volumes)
{
    std::unordered_set<std::string> mounted;
    for (const platform::Volume& volume : volumes)
        mounted.insert(volume.mountPoint);
    for (int row = static_cast<int>(root_.children.size()) - 1; row >= 0; --row)
        if (!mounted.count(root_.children[static_cast<std::size_t>(row)]->name))
            removeChild(&root_, row);
    // What is left is in the new list's order, so walking both together places the new ones.
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const platform::Volume& volume = volumes[i];
        // A volume that stays keeps its node and what was read below it; only the caption and file
        // system type are taken over. Going from / and /b to /, /a and /b, the walk matches /,
        // inserts /a at 1 and then meets /b at 2.
        if (i < root_.children.size() && root_.children[i]->name == volume.mountPoint) {
            FolderNode& node = *root_.children[i];
            node.caption = platform::volumeCaption(volume);
            node.fsType = volume.fsType;
            const QModelIndex index = indexOf(&node);
            emit dataChanged(index, index);
            continue;
        }
        auto node = std::make_unique<FolderNode>();
        node->name = volume.mountPoint;
        node->path = folderPathOf(volume.mountPoint).value_or("");
        node->caption = platform::volumeCaption(volume);
        node->fsType = volume.fsType;
        node->isVolume = true;
        addChild(&root_, std::move(node), static_cast<int>(i));
    }
}

FolderNode* FolderModel::locate(const std::string& folderPath)
{
    // The volume the path lies on is the one with the longest mount point that holds it.
    FolderNode* node = nullptr;
    std::size_t depth = 0;
    for (const auto& volume : root_.children) {
        const std::size_t volumeDepth = pathComponents(volume->path).size();
        // The test for no node yet lets a first match in even at depth 0. For /media/usb/photos, /
        // has depth 0 and /media/usb has 2, so the latter wins and the walk below starts with
        // photos.
        if (isWithinIgnoringCase(folderPath, volume->path) && (!node || volumeDepth > depth)) {
            node = volume.get();
            depth = volumeDepth;
        }
    }
    if (!node)
        return nullptr;
    const std::vector<std::string_view> names = pathComponents(folderPath);
    for (std::size_t i = depth; i < names.size(); ++i) {
        // Reads the way down from disk where needed, so a look-up can insert rows and run
        // OnNodeAdded.
        readChildren(node);
        const auto& children = node->children;
        // An exact match goes first, since a case-sensitive volume may hold both Docs and docs.
        auto match = std::find_if(children.begin(), children.end(),
                                  [&](const auto& child) { return child->name == names[i]; });
        if (match == children.end())
            match = std::find_if(children.begin(), children.end(), [&](const auto& child) {
                return sameNameIgnoringCase(child->name, names[i]);
            });
        if (match != children.end()) {
            node = match->get();
            continue;
        }
        // Not shown: either it is there but hidden, or it does not exist and this node is its
        // nearest existing ancestor.
        if (hasAnyFolderNamedIgnoringCase(enterablePath(node->path), names[i]))
            return nullptr;
        return node;
    }
    return node;
}

void FolderModel::setOpenNode(const FolderNode* node)
{
    const FolderNode* previous = openNode_;
    openNode_ = node;
    // Either may be null. The previous one cannot be a removed node, because forgetSubtree clears
    // openNode_.
    for (const FolderNode* changed : {previous, node}) {
        if (changed) {
            const QModelIndex index = indexOf(changed);
            emit dataChanged(index, index, {Qt::DecorationRole});
        }
    }
}

} // namespace browse
