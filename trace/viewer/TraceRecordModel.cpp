#include "trace/viewer/TraceRecordModel.h"

#include "platform/system/ShownName.h"
#include "trace/TraceRecord.h"
#include "trace/viewer/ViewerClock.h"

namespace trace {

TraceRecordModel::TraceRecordModel(QObject* parent) : QAbstractTableModel(parent)
{
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(kBatchInterval);
    connect(&batchTimer_, &QTimer::timeout, this, &TraceRecordModel::showStored);
}

void TraceRecordModel::append(const TraceRecord& record, std::int64_t sentAt)
{
    texts_.insert(texts_.end(), record.messageText.begin(), record.messageText.end());
    rows_.push_back({sentAt, texts_.size(), applicationId(record.appName)});
    if (!batchTimer_.isActive())
        batchTimer_.start();
}

void TraceRecordModel::showStored()
{
    batchTimer_.stop();
    const int stored = static_cast<int>(rows_.size());
    if (stored == shownRows_)
        return;
    beginInsertRows({}, shownRows_, stored - 1);
    shownRows_ = stored;
    endInsertRows();
}

std::uint32_t TraceRecordModel::applicationId(const std::string& name)
{
    if (const auto known = applicationIds_.find(name); known != applicationIds_.end())
        return known->second;
    const auto id = static_cast<std::uint32_t>(applications_.size());
    applications_.push_back(platform::shownName(name));
    applicationIds_.emplace(name, id);
    return id;
}

std::string TraceRecordModel::textOf(std::size_t row) const
{
    const std::uint64_t begin = row == 0 ? 0 : rows_[row - 1].textEnd;
    return {texts_.begin() + static_cast<std::ptrdiff_t>(begin),
            texts_.begin() + static_cast<std::ptrdiff_t>(rows_[row].textEnd)};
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
        return applications_[rows_[row].application];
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
