#include "browse/DirectoryTree.h"

#include "browse/FileList.h"
#include "browse/FolderPaths.h"
#include "browse/NameOrder.h"
#include "browse/SidewaysScroll.h"
#include "platform/controls/FocusFrame.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"
#include "platform/system/FolderWatcher.h"
#include "platform/system/MountWatcher.h"
#include "platform/system/ShownName.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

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
    // Long captions scroll sideways instead of being cut short; the tree sizes the column itself.
    setTextElideMode(Qt::ElideNone);
    header()->setSectionResizeMode(QHeaderView::Fixed);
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
        rowWidths_.erase(&node);
        if (&node == selected_)
            selected_ = nullptr;
    };
    connect(folderWatcher_.get(), &platform::FolderWatcher::entryChanged, this,
            &TDirectoryTree::onFolderEntryChanged);
    connect(folderWatcher_.get(), &platform::FolderWatcher::eventsLost, this, [this] {
        eventsLost_ = true;
        scheduleDiskChanges();
    });
    connect(mountWatcher_.get(), &platform::MountWatcher::mountsChanged, this, [this] {
        volumesChanged_ = true;
        scheduleDiskChanges();
    });

    // Ahead of the view's own handlers, which drop its rows before a removal.
    connect(model_.get(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            &TDirectoryTree::holdTopRow);
    connect(model_.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TDirectoryTree::holdTopRow);
    setModel(model_.get());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (applyingChanges_)
                    return;
                adopt(model_->nodeAt(current));
                // The view scrolls to a row the keys select, not to one a click selects.
                if (current.isValid() && isVisible())
                    scrollTo(current);
            });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, &TDirectoryTree::restoreTopRow);
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, &TDirectoryTree::restoreTopRow);
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& changed, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    rowWidths_.erase(model_->nodeAt(changed));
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
    if (node) {
        folderPath_ = node->path;
        selectedId_ = platform::folderId(browse::enterablePath(node->path));
    } else {
        folderPath_.reset();
        selectedId_.reset();
    }
    setToolTip(folderPath_ ? platform::shownName(folderPath_->empty() ? "/" : *folderPath_)
                           : QString());
    model_->setOpenNode(node);
    if (fileList_ && node)
        fileList_->followFolder(node->path);
}

void TDirectoryTree::onFolderEntryChanged(const std::string& folder, const std::string& name,
                                          bool isDirectory, platform::EntryChange change)
{
    // Files come and go without the tree; a link counts when it leads to a folder now or was
    // shown as one before.
    const std::optional<std::string> path = browse::folderPathOf(folder);
    if (!path)
        return;
    if (isDirectory && change == platform::EntryChange::MovedIn)
        movedInFolders_.push_back(browse::childFolderPath(*path, name));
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

void TDirectoryTree::holdForRun()
{
    heldForRun_ = true;
    if (selected_)
        folderWatcher_->pause(browse::enterablePath(selected_->path));
    if (fileList_)
        fileList_->holdForRun();
}

void TDirectoryTree::releaseAfterRun()
{
    heldForRun_ = false;
    folderWatcher_->resume();
    if (fileList_)
        fileList_->releaseAfterRun();
    if (folderPath_)
        changedFolders_.insert(*folderPath_);
    scheduleDiskChanges();
}

void TDirectoryTree::scheduleDiskChanges()
{
    if (changesPending_ || heldForRun_)
        return;
    changesPending_ = true;
    QTimer::singleShot(0, this, &TDirectoryTree::applyDiskChanges);
}

void TDirectoryTree::applyDiskChanges()
{
    changesPending_ = false;
    if (heldForRun_)
        return;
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
    const std::vector<std::string> arrived = std::exchange(movedInFolders_, {});
    applyingChanges_ = false;

    if (!folderPath_)
        return;
    // The selected folder moved to where the tree looks: the folder that moved there is it.
    std::optional<std::string> folder = folderPath_;
    if (!selected_ && selectedId_) {
        const auto moved = std::find_if(arrived.begin(), arrived.end(), [&](const auto& path) {
            return platform::folderId(browse::enterablePath(path)) == selectedId_;
        });
        if (moved != arrived.end())
            folder = *moved;
    }
    // Otherwise the same folder again by its path; where it has gone, its nearest ancestor.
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

// Over a row the row's own path shows; elsewhere the selected folder's.
bool TDirectoryTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!indexAt(help->pos()).isValid()) {
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}

void TDirectoryTree::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The view's own sideways step shows the column's start whenever the column is wider than
    // the view, which in a deep tree leaves the row's caption out of sight.
    QScrollBar* sideways = horizontalScrollBar();
    const int offset = sideways->value();
    QTreeView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rowLeft = visualRect(index).left() + sideways->value();
    const int width = itemDelegate()->sizeHint(option, index).width();
    sideways->setValue(browse::offsetShowingRowStart(offset, rowLeft, width, viewport()->width()));
}

void TDirectoryTree::updateGeometries()
{
    header()->resizeSection(0, widestRow());
    QTreeView::updateGeometries();
}

int TDirectoryTree::widestRow()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    // Rows shown: the volumes and, below each expanded node, its subfolders.
    std::vector<std::pair<const browse::FolderNode*, int>> pending;
    for (const auto& volume : model_->volumes())
        pending.emplace_back(volume.get(), rootIsDecorated() ? 1 : 0);
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        widest = std::max(widest, level * indentation() + rowWidth(*node, option));
        if (node->read && !node->children.empty() && isExpanded(model_->indexOf(node)))
            for (const auto& child : node->children)
                pending.emplace_back(child.get(), level + 1);
    }
    return widest;
}

int TDirectoryTree::rowWidth(const browse::FolderNode& node, const QStyleOptionViewItem& option)
{
    const auto [known, added] = rowWidths_.try_emplace(&node, 0);
    if (added)
        known->second = itemDelegate()->sizeHint(option, model_->indexOf(&node)).width();
    return known->second;
}

// Rows that come or go above the ones in view leave those where they are.
void TDirectoryTree::holdTopRow()
{
    if (isVisible() && !topRow_.isValid())
        topRow_ = indexAt(QPoint(0, 0));
}

void TDirectoryTree::restoreTopRow()
{
    const QModelIndex top = topRow_;
    topRow_ = QPersistentModelIndex();
    if (!top.isValid())
        return;
    QScrollBar* sideways = horizontalScrollBar();
    const int offset = sideways->value();
    QTreeView::scrollTo(top, PositionAtTop);
    sideways->setValue(offset);
}

// The sideways scroll bar comes after a selection has been scrolled into view and covers the
// bottom row: a selected row that was in view stays in view.
void TDirectoryTree::resizeEvent(QResizeEvent* event)
{
    const QModelIndex current = currentIndex();
    const QRect row = current.isValid() ? visualRect(current) : QRect();
    QTreeView::resizeEvent(event);
    const int height = event->size().height();
    if (row.isValid() && height < event->oldSize().height() && row.top() >= 0 &&
        row.bottom() < event->oldSize().height() && row.bottom() >= height)
        scrollTo(current);
}

// Expand buttons of the rows about to be drawn are settled first, as the model looks on disk only
// for the rows a view shows.
void TDirectoryTree::paintEvent(QPaintEvent* event)
{
    const int bottom = viewport()->height();
    for (QModelIndex row = indexAt(QPoint(0, 0)); row.isValid() && visualRect(row).top() < bottom;
         row = indexBelow(row))
        model_->lookForFolders(model_->nodeAt(row));
    QTreeView::paintEvent(event);
}

void TDirectoryTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        rowWidths_.clear();
    QTreeView::changeEvent(event);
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
