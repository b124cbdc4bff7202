/*
 * Holds the received records for the views and hands them over in batches. append() stores text,
 * row and application at once and starts a timer; showStored() then drops what exceeds the history
 * and announces the rest. Between batches rows_ may be longer than shownRows_, and rowCount()
 * reports only the latter, so views never see a row they were not told of. Text positions keep
 * counting from the first text ever stored, and textsBegin_ turns them into places in texts_, so
 * dropping old rows rewrites none of the kept ones.
 */
#include "trace/viewer/TraceRecordModel.h"

#include "platform/system/ShownName.h"
#include "trace/TraceRecord.h"
#include "trace/viewer/ViewerClock.h"

#include <algorithm>

namespace trace {

TraceRecordModel::TraceRecordModel(std::size_t history, QObject* parent)
    : QAbstractTableModel(parent), history_(history)
{
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(kBatchInterval);
    connect(&batchTimer_, &QTimer::timeout, this, &TraceRecordModel::showStored);
}

void TraceRecordModel::append(const TraceRecord& record, std::int64_t sentAt)
{
    texts_.insert(texts_.end(), record.messageText.begin(), record.messageText.end());
    // The text must be in texts_ by now, as its end is read from the size: with textsBegin_ 10 and
    // 5 characters held, the row ends at 15.
    rows_.push_back({sentAt, textsBegin_ + texts_.size(), applicationId(record.appName)});
    // A running timer is left alone; restarting it per record would let a steady stream put the
    // batch off without end.
    if (!batchTimer_.isActive())
        batchTimer_.start();
}

void TraceRecordModel::showStored()
{
    batchTimer_.stop();
    if (rows_.size() > history_) {
        // A burst can outrun the history: with a history of 100, 90 rows shown and 250 stored, 150
        // go, the views lose their 90, and rows 0 to 99 are then inserted.
        const std::size_t excess = rows_.size() - history_;
        // Of those, the views know the first shownRows_.
        const int shownExcess = static_cast<int>(std::min<std::size_t>(excess, shownRows_));
        if (shownExcess > 0)
            beginRemoveRows({}, 0, shownExcess - 1);
        dropOldest(excess);
        shownRows_ -= shownExcess;
        if (shownExcess > 0)
            endRemoveRows();
        emit oldRowsDropped();
    }
    const int stored = static_cast<int>(rows_.size());
    if (stored == shownRows_)
        return;
    beginInsertRows({}, shownRows_, stored - 1);
    shownRows_ = stored;
    endInsertRows();
}

std::uint32_t TraceRecordModel::applicationId(const std::string& name)
{
    const auto [byName, added] = applicationIds_.try_emplace(name, 0);
    if (!added) {
        ++applications_[byName->second].rows;
        return byName->second;
    }
    // The count starts at 1 for the row that append() is adding; the 0 put into the map above is
    // only a placeholder until an id is chosen below.
    Application application{platform::shownName(name), byName, 1};
    if (freeApplicationIds_.empty()) {
        byName->second = static_cast<std::uint32_t>(applications_.size());
        applications_.push_back(std::move(application));
    } else {
        byName->second = freeApplicationIds_.back();
        freeApplicationIds_.pop_back();
        applications_[byName->second] = std::move(application);
    }
    return byName->second;
}

void TraceRecordModel::dropOldest(std::size_t count)
{
    // Needs a count from 1 to rows_.size().
    const std::uint64_t textsEnd = rows_[count - 1].textEnd;
    texts_.erase(texts_.begin(),
                 texts_.begin() + static_cast<std::ptrdiff_t>(textsEnd - textsBegin_));
    textsBegin_ = textsEnd;
    for (std::size_t row = 0; row < count; ++row) {
        const std::uint32_t id = rows_[row].application;
        if (--applications_[id].rows > 0)
            continue;
        // The stored iterator is still good here, since a std::map keeps iterators valid while
        // other entries come and go.
        applicationIds_.erase(applications_[id].byName);
        applications_[id].shown.clear();
        freeApplicationIds_.push_back(id);
    }
    // The rows go last: the text end and the application counts above are read from them.
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
    dropped_ += count;
}

std::string TraceRecordModel::textOf(std::size_t row) const
{
    const std::uint64_t begin = row == 0 ? textsBegin_ : rows_[row - 1].textEnd;
    return {texts_.begin() + static_cast<std::ptrdiff_t>(begin - textsBegin_),
            texts_.begin() + static_cast<std::ptrdiff_t>(rows_[row].textEnd - textsBegin_)};
}

int TraceRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows_;
}

int TraceRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TraceRecordModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (index.column()) {
    case TimeColumn:
        return QString::fromStdString(timeOfDayText(rows_[row].sentAt));
    case ApplicationColumn:
        return applications_[rows_[row].application].shown;
    case TextColumn:
        return platform::shownName(textOf(row));
    default:
        return {};
    }
}

QVariant TraceRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case ApplicationColumn:
        return tr("Application");
    case TextColumn:
        return tr("Text");
    default:
        return {};
    }
}

} // namespace trace
