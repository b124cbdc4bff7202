#include "browse/FileList.h"

#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "platform/controls/FocusFrame.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace browse {

void FileListModel::setNames(std::vector<std::string> names)
{
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::string& name = names_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return displayName(name);
    case Qt::DecorationRole:
        return icons_.iconFor(name);
    default:
        return {};
    }
}

namespace {

// Every row of the list has the same height.
class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

constexpr int itemHeight = 18;

} // namespace

} // namespace browse

TFileList::TFileList(QWidget* parent)
    : QListView(parent), model_(std::make_unique<browse::FileListModel>())
{
    setModel(model_.get());
    setItemDelegate(new browse::FixedRowHeight(browse::itemHeight, this));
    // Rows are not measured one by one, so long lists lay out at once.
    setUniformItemSizes(true);
    setIconSize({16, 16});
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    folder_ = platform::currentFolder().value_or("/");
    ReloadFiles();
}

void TFileList::ReloadFiles()
{
    folderId_ = platform::folderId(folder_);
    model_->setNames(browse::readListedFiles(folder_, order_));
}

void TFileList::followFolder(const std::string& folderPath)
{
    const std::string asReported = folderPath.empty() ? "/" : folderPath;
    // One folder may be spelt in other letter case; a case-sensitive volume may also hold two
    // folders whose names differ only in case, so the folder on disk decides.
    if (browse::sameNameIgnoringCase(asReported, folder_)) {
        const auto id = platform::folderId(asReported);
        if (id && id == folderId_)
            return;
    }
    if (auto entered = platform::enterableFolder(browse::enterablePath(folderPath)))
        folder_ = std::move(*entered);
    ReloadFiles();
}

void TFileList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    platform::paintFocusFrame(painter, viewport()->rect().adjusted(1, 1, -1, -1));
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
