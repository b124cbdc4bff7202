/*
 * Shows the files of one folder as a flat list and keeps it in step with the disk. FileListModel
 * holds either names or a single note row, ListRows sizes both, and TFileList decides when to
 * read. Following another folder, a reload and the delayed timer all end in readFolder, which
 * reads, restores the view where asked and emits filesChanged. The entry watcher and the rights
 * watcher only start the timer. While a run holds the list both are off, and folder_ alone says
 * what to watch on release.
 */
#include "browse/FileList.h"

#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "browse/ListingAgain.h"
#include "platform/controls/FocusFrame.h"
#include "platform/system/FolderRightsWatch.h"
#include "platform/system/FolderWatcher.h"
#include "platform/system/ShownName.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace browse {

void FileListModel::setFiles(ListedFiles files)
{
    beginResetModel();
    files_ = std::move(files);
    note_.clear();
    endResetModel();
}

platform::SysResult<void> FileListModel::readAgain(const std::string& folder,
                                                   const NameOrder& order)
{
    // The reset starts before the read because files_ itself is handed over to be changed. After a
    // failure it is emptied, so that no part of the old or new names stays.
    beginResetModel();
    note_.clear();
    const platform::SysResult<void> read = readListedFilesAgain(folder, order, files_);
    if (!read)
        files_ = {};
    endResetModel();
    return read;
}

void FileListModel::setNote(const QString& note)
{
    beginResetModel();
    files_ = {};
    note_ = note;
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return note_.isEmpty() ? static_cast<int>(files_.names.size()) : 1;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Setting a note empties files_, so this branch has to answer before a name is looked up by
    // row.
    if (!note_.isEmpty()) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return note_;
        case NoteRole:
            return true;
        default:
            return {};
        }
    }
    const std::string& name = files_.names[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return platform::shownName(name);
    case Qt::DecorationRole:
        return icons_.iconFor(name);
    default:
        return {};
    }
}

// The note is drawn grey and cannot be selected.
Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!note_.isEmpty())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

namespace {

// Every row of names has the same height; the note why there are none is wrapped to the list's
// width, so that all of it shows however narrow the list is.
class ListRows : public QStyledItemDelegate {
public:
    ListRows(int height, QAbstractItemView* view)
        : QStyledItemDelegate(view), height_(height), view_(view)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!isNote(index))
            return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
        // The base class measures wrapped text within the option's rectangle, so it gets the
        // viewport's width and practically unlimited height. A note that fits on one line still
        // gets at least the normal row height.
        QStyleOptionViewItem wrapped = option;
        const int width = view_->viewport()->width();
        wrapped.rect = QRect(0, 0, width, QWIDGETSIZE_MAX);
        return {width, std::max(height_, QStyledItemDelegate::sizeHint(wrapped, index).height())};
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // Sizing and painting in the base class both pass through here, so the note is measured
        // with the same wrapping it is drawn with.
        QStyledItemDelegate::initStyleOption(option, index);
        if (isNote(index))
            option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    static bool isNote(const QModelIndex& index)
    {
        return index.data(FileListModel::NoteRole).toBool();
    }

    int height_;
    QAbstractItemView* view_;
};

constexpr int itemHeight = 18;
constexpr int reloadDelayMs = 100;

} // namespace

} // namespace browse

TFileList::TFileList(QWidget* parent)
    : QListView(parent), model_(std::make_unique<browse::FileListModel>()),
      watcher_(std::make_unique<platform::FolderWatcher>()),
      rights_(std::make_unique<platform::FolderRightsWatch>())
{
    setModel(model_.get());
    setItemDelegate(new browse::ListRows(browse::itemHeight, this));
    // Rows are not measured one by one, so long lists lay out at once.
    setUniformItemSizes(true);
    setIconSize({16, 16});
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);

    reloadSoon_.setSingleShot(true);
    reloadSoon_.setInterval(browse::reloadDelayMs);
    connect(&reloadSoon_, &QTimer::timeout, this, &TFileList::ReloadFiles);
    // Only the first change starts the timer and later ones do not push it back: events at 0, 40
    // and 90 ms give one read at about 100 ms, and a steady stream cannot put it off forever.
    const auto changed = [this] {
        if (!heldForRun_ && !reloadSoon_.isActive())
            reloadSoon_.start();
    };
    connect(watcher_.get(), &platform::FolderWatcher::entryChanged, this, changed);
    connect(watcher_.get(), &platform::FolderWatcher::eventsLost, this, changed);
    connect(rights_.get(), &platform::FolderRightsWatch::rightsMayHaveChanged, this, changed);

    folder_ = browse::folderPathOf(platform::currentFolder().value_or("/")).value_or("");
    watchFolder();
    ReloadFiles();
}

TFileList::~TFileList() = default;

void TFileList::ReloadFiles()
{
    readFolder(true);
}

void TFileList::followFolder(const std::string& folderPath)
{
    // One folder may be spelt in other letter case; a case-sensitive volume may also hold two
    // folders whose names differ only in case, so the folder on disk decides.
    if (browse::sameNameIgnoringCase(folderPath, folder_)) {
        const auto id = platform::folderId(browse::enterablePath(folderPath));
        // An id that could not be had does not count as a match, or two missing folders would look
        // the same and the list would not move.
        if (id && id == folderId_)
            return;
    }
    // watchFolder does nothing while watched_ is set, so the old folder has to be let go first.
    unwatchFolder();
    folder_ = folderPath;
    watchFolder();
    readFolder(false);
}

void TFileList::readFolder(bool keepView)
{
    reloadSoon_.stop();
    // Watched before it is read, so that nothing made in between is missed.
    if (watched_ && !watchingEntries_)
        watchingEntries_ = watcher_->watch(*watched_);
    const std::string path = browse::enterablePath(folder_);
    folderId_ = platform::folderId(path);
    const QModelIndex current = currentIndex();
    std::optional<std::string> currentName;
    // The name is copied now, since the model's reset replaces the names and clears the current
    // index. After a read error the list has a note row but no names, so that row must not be used
    // to index Items().
    if (keepView && current.isValid() && !readError_)
        currentName = Items()[static_cast<std::size_t>(current.row())];
    const bool wasSelected = current.isValid() && selectionModel()->isSelected(current);
    const int scrolled = verticalScrollBar()->value();
    const platform::SysResult<void> read = readNames(path, keepView);
    if (!read) {
        readError_ = read.error();
        model_->setNote(QString::fromStdString(browse::cannotBeReadText(readError_)));
        emit filesChanged();
        return;
    }
    readError_ = 0;
    if (!keepView) {
        scrollToTop();
    } else {
        if (currentName) {
            const auto row =
                browse::placeOf(Items(), *currentName, static_cast<std::size_t>(current.row()));
            // NoUpdate leaves a row that was current but not selected that way. The scroll
            // position is set after this, because making a row current may scroll to it.
            if (row)
                selectionModel()->setCurrentIndex(model_->index(static_cast<int>(*row)),
                                                  wasSelected ? QItemSelectionModel::ClearAndSelect
                                                              : QItemSelectionModel::NoUpdate);
        }
        // The scroll range follows the new rows only once they are laid out.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(scrolled);
    }
    emit filesChanged();
}

// The folder read again goes over the names shown, which after a run are its names but for
// their case; another folder is read afresh.
platform::SysResult<void> TFileList::readNames(const std::string& path, bool again)
{
    if (again)
        return model_->readAgain(path, order_);
    auto read = browse::readListedFiles(path, order_);
    if (!read)
        return platform::SysResult<void>::failure(read.error());
    model_->setFiles(std::move(read.value()));
    return {};
}

void TFileList::watchFolder()
{
    if (heldForRun_ || watched_)
        return;
    // watched_ is kept even if the watch fails; watchingEntries_ is then false and readFolder
    // tries again, while the rights watch follows the path regardless.
    watched_ = browse::enterablePath(folder_);
    watchingEntries_ = watcher_->watch(*watched_);
    rights_->follow(*watched_);
}

void TFileList::unwatchFolder()
{
    rights_->stop();
    // The exchange clears the flag and tells whether there was a watch to end, so a failed one is
    // not unwatched.
    if (watched_ && std::exchange(watchingEntries_, false))
        watcher_->unwatch(*watched_);
    watched_.reset();
}

void TFileList::holdForRun()
{
    unwatchFolder();
    reloadSoon_.stop();
    heldForRun_ = true;
}

void TFileList::releaseAfterRun()
{
    // Cleared first, as watchFolder returns at once while it is set.
    heldForRun_ = false;
    watchFolder();
}

void TFileList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    platform::paintFocusFrame(painter, viewport()->rect().adjusted(1, 1, -1, -1));
}

void TFileList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Only the note's height depends on the width, so rows of names need no new layout here, nor
    // does a change of height alone.
    if (readError_ && event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void TFileList::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void TFileList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}
