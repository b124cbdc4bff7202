#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <vector>

namespace trace {
struct TraceRecord;
}

// The records received so far, one row each: time, application, text.
class TraceRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, ApplicationColumn, TextColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void append(const trace::TraceRecord& record, const QDateTime& sent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString time;
        QString application;
        QString text;
    };
    std::vector<Row> rows_;
};
