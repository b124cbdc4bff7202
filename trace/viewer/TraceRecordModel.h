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

// The records received lately, one row each: time, application, text. A record is stored at
// once; views learn of the rows stored meanwhile in batches, so that a stream of records costs
// one row insertion and one repaint per batch rather than per record. A row keeps the text as
// sent and a few numbers; what a cell shows is made when a view asks for it. Beyond the history's
// size the oldest rows go with the next batch, and with them what only they used, so that the
// memory stays the same however long records come.
class TraceRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, ApplicationColumn, TextColumn, ColumnCount };

    // Rows stored reach the views this long after the first of them at the latest.
    static constexpr std::chrono::milliseconds kBatchInterval{40};

    static constexpr std::size_t kDefaultHistory = 1'000'000;

    explicit TraceRecordModel(std::size_t history = kDefaultHistory, QObject* parent = nullptr);

    // sentAt: when it was sent, as ViewerClock counts it.
    void append(const TraceRecord& record, std::int64_t sentAt);
    // Hands the rows stored since the last batch to the views now, dropping the oldest beyond
    // the history's size.
    void showStored();
    std::size_t storedCount() const { return rows_.size(); }
    std::size_t history() const { return history_; }
    // How many rows have been dropped to keep the history's size.
    std::uint64_t droppedCount() const { return dropped_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Rows were dropped; droppedCount() tells how many in all.
    void oldRowsDropped();

private:
    struct Row {
        std::int64_t sentAt;
        std::uint64_t textEnd; // where the text ends in texts_; it starts where the last one ends
        std::uint32_t application;
    };
    struct Application {
        QString shown;
        std::map<std::string, std::uint32_t>::iterator byName;
        std::size_t rows = 0;
    };
    std::uint32_t applicationId(const std::string& name);
    void dropOldest(std::size_t count);
    std::string textOf(std::size_t row) const;

    std::size_t history_;
    std::deque<Row> rows_;
    // The texts back to back, the first from textsBegin_ on (counted from the first text ever
    // stored). Blocks of a deque, so that neither end moves what is stored.
    std::deque<char> texts_;
    std::uint64_t textsBegin_ = 0;
    // Each application's name once, shown as its row shows it, while rows of it are kept.
    std::map<std::string, std::uint32_t> applicationIds_;
    std::vector<Application> applications_;
    std::vector<std::uint32_t> freeApplicationIds_;
    int shownRows_ = 0;
    std::uint64_t dropped_ = 0;
    QTimer batchTimer_;
};

} // namespace trace
