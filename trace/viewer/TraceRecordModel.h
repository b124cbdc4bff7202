#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace trace {

struct TraceRecord;

// The records received so far, one row each: time, application, text. A record is stored at
// once; views learn of the rows stored meanwhile in batches, so that a stream of records costs
// one row insertion and one repaint per batch rather than per record. A row keeps the text as
// sent and a few numbers; what a cell shows is made when a view asks for it.
class TraceRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, ApplicationColumn, TextColumn, ColumnCount };

    // Rows stored reach the views this long after the first of them at the latest.
    static constexpr std::chrono::milliseconds kBatchInterval{40};

    explicit TraceRecordModel(QObject* parent = nullptr);

    // sentAt: when it was sent, as ViewerClock counts it.
    void append(const TraceRecord& record, std::int64_t sentAt);
    // Hands the rows stored since the last batch to the views now.
    void showStored();
    std::size_t storedCount() const { return rows_.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        std::int64_t sentAt;
        std::uint64_t textEnd; // where the text ends in texts_; it starts where the last one ends
        std::uint32_t application;
    };
    std::uint32_t applicationId(const std::string& name);
    std::string textOf(std::size_t row) const;

    std::vector<Row> rows_;
    // The texts back to back. Blocks of a deque, so that growing never moves what is stored.
    std::deque<char> texts_;
    // Each application's name once, shown as its row shows it.
    std::map<std::string, std::uint32_t, std::less<>> applicationIds_;
    std::vector<QString> applications_;
    int shownRows_ = 0;
    QTimer batchTimer_;
};

} // namespace trace
