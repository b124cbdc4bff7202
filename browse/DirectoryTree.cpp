#include "DirectoryTree.h"

#include "FileList.h"
#include "FolderPaths.h"
#include "platform/controls/FocusFrame.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"
#include "platform/system/FolderWatcher.h"
#include "platform/system/MountWatcher.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// Marks the selected caption: the selection pen around it while the tree has no focus, a
// dotted focus frame while it has.
class SelectionPenDelegate : public QStyledItemDelegate {
public:
    explicit SelectionPenDelegate(TDirectoryTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_Selected))
            return;
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QRect text =
            tree_->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, tree_);
        if (tree_->hasFocus()) {
            platform::paintFocusFrame(*painter, text);
            return;
        }
        painter->save();
        painter->setPen(tree_->selectionPen());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(text.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    TDirectoryTree* tree_;
};

constexpr int indent = 19;

} // namespace

TDirectoryTree::TDirectoryTree(QWidget* parent)
    : QTreeView(parent), folderWatcher_(std::make_unique<platform::FolderWatcher>()),
      mountWatcher_(std::make_unique<platform::MountWatcher>()),
      model_(std::make_unique<browse::FolderModel>()),
      selectionPen_(palette().color(QPalette::Dark), 1, Qt::SolidLine)
{
    setHeaderHidden(true);
    // Long captions scroll sideways instead of being cut short.
    setTextElideMode(Qt::ElideNone);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setIndentation(indent);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setItemDelegate(new SelectionPenDelegate(this));

    model_->OnNodeAdded = [this](const browse::FolderNode& node) {
        folderWatcher_->watch(browse::enterablePath(node.path));
    };
    model_->OnNodeRemoved = [this](const browse::FolderNode& node) {
        folderWatcher_->unwatch(browse::enterablePath(node.path));
        if (&node == selected_)
            selected_ = nullptr;
    };
    folderWatcher_->OnChange = [this](const std::string& folder, const std::string& name,
                                      bool isDirectory) {
        onFolderEntryChanged(folder, name, isDirectory);
    };
    folderWatcher_->OnOverflow = [this] {
        eventsLost_ = true;
        scheduleDiskChanges();
    };
    mountWatcher_->OnChange = [this] {
        volumesChanged_ = true;
        scheduleDiskChanges();
    };

    setModel(model_.get());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!applyingChanges_)
                    adopt(model_->nodeAt(current));
            });

    const std::optional<std::string> start = platform::currentFolder();
    model_->setVolumes(platform::currentVolumes());
    selectFolder("/");
    if (start)
        selectFolder(*start);
}

TDirectoryTree::~TDirectoryTree()
{
    // The model goes first; its nodes need no watching any more.
    model_->OnNodeRemoved = nullptr;
}

void TDirectoryTree::setFileList(TFileList* list)
{
    fileList_ = list;
    if (fileList_ && folderPath_)
        fileList_->followFolder(*folderPath_);
}

void TDirectoryTree::selectFolder(const std::string& path)
{
    const std::optional<std::string> folder = browse::folderPathOf(path);
    if (!folder)
        return;
    if (browse::FolderNode* node = model_->locate(*folder))
        select(node);
}

void TDirectoryTree::select(browse::FolderNode* node)
{
    for (const browse::FolderNode* above = node->parent; above && above->parent;
         above = above->parent)
        expand(model_->indexOf(above));
    const QModelIndex index = model_->indexOf(node);
    setCurrentIndex(index);
    scrollTo(index);
    // The view does not report a current index it already had.
    adopt(node);
}

void TDirectoryTree::adopt(browse::FolderNode* node)
{
    if (node == selected_ && (node || !folderPath_))
        return;
    selected_ = node;
    if (node)
        folderPath_ = node->path;
    else
        folderPath_.reset();
    model_->setOpenNode(node);
    if (fileList_ && node)
        fileList_->followFolder(node->path);
}

void TDirectoryTree::onFolderEntryChanged(const std::string& folder, const std::string& name,
                                          bool isDirectory)
{
    // Files come and go without the tree; a link counts when it leads to a folder now or was
    // shown as one before.
    const std::optional<std::string> path = browse::folderPathOf(folder);
    if (!path)
        return;
    bool shown = isDirectory;
    for (const browse::FolderNode* node : model_->nodesAt(*path)) {
        shown = shown || std::any_of(node->children.begin(), node->children.end(),
                                     [&](const auto& child) { return child->name == name; });
    }
    shown = shown || platform::entryKind(browse::childFolderPath(*path, name)) ==
                         platform::EntryKind::Directory;
    if (!shown)
        return;
    changedFolders_.insert(*path);
    scheduleDiskChanges();
}

void TDirectoryTree::scheduleDiskChanges()
{
    if (changesPending_)
        return;
    changesPending_ = true;
    QTimer::singleShot(0, this, &TDirectoryTree::applyDiskChanges);
}

void TDirectoryTree::applyDiskChanges()
{
    changesPending_ = false;
    applyingChanges_ = true;
    if (volumesChanged_)
        model_->setVolumes(platform::currentVolumes());
    if (eventsLost_) {
        model_->refreshAll();
    } else {
        for (const std::string& folder : changedFolders_)
            for (browse::FolderNode* node : model_->nodesAt(folder))
                model_->refresh(node);
    }
    model_->finishRefresh();
    volumesChanged_ = eventsLost_ = false;
    changedFolders_.clear();
    applyingChanges_ = false;

    // The same folder again by its path; where it has gone, its nearest ancestor.
    if (!folderPath_)
        return;
    std::optional<std::string> folder = folderPath_;
    while (folder) {
        browse::FolderNode* node = model_->locate(*folder);
        if (node) {
            if (node != selected_)
                select(node);
            return;
        }
        if (selected_)
            return; // still shown; it now lies below a hidden folder only by its spelling
        folder = browse::parentFolderPath(*folder);
    }
}

void TDirectoryTree::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void TDirectoryTree::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}
