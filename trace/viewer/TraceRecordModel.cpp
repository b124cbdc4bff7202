#include "TraceRecordModel.h"

#include "RecordText.h"

void TraceRecordModel::append(const trace::TraceRecord& record, const QDateTime& sent)
{
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    // Text comes in the sender's locale encoding; line breaks show as escapes.
    rows_.push_back({sent.toString(QStringLiteral("hh:mm:ss.zzz")),
                     QString::fromLocal8Bit(escapedText(record.appName)),
                     QString::fromLocal8Bit(escapedText(record.messageText))});
    endInsertRows();
}

int TraceRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TraceRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TraceRecordModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case TimeColumn:
        return row.time;
    case ApplicationColumn:
        return row.application;
    case TextColumn:
        return row.text;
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
