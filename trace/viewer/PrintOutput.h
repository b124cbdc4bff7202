#pragma once

#include "platform/system/NonBlockingOutput.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class QSocketNotifier;

namespace trace {

// Print mode's output, written without ever waiting for its reader, so that a consumer that
// reads slowly or not at all never holds the senders. A line goes out at once where the output
// takes it; while it does not, lines wait in a buffer of bounded size. Once that is full they
// are dropped and counted until the consumer has taken half of what waits, and then a line of
// its own (no tabs, unlike a record's) tells how many went.
class PrintOutput : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kCapacity = 1024 * 1024;

    explicit PrintOutput(int fd, std::size_t capacity = kCapacity, QObject* parent = nullptr);
    ~PrintOutput() override;

    // One line, given without its line break; false where it was dropped.
    bool print(std::string line);

    // Writes what waits until it is out or the time is over; how many lines of the whole run
    // did not reach the output, dropped ones included.
    std::uint64_t finish(std::chrono::milliseconds time);

signals:
    // Once: the output cannot be written (its reader has gone); the errno.
    void failed(int error);

private:
    struct Entry {
        std::string text; // with its line break
        bool record = true;
    };
    void queue(std::string text, bool record);
    void writeWaiting();

    platform::NonBlockingOutput output_;
    std::size_t capacity_;
    QSocketNotifier* roomNotifier_;
    std::deque<Entry> waiting_;
    std::size_t frontWritten_ = 0; // of the first entry
    std::size_t bytesWaiting_ = 0;
    std::uint64_t recordsWaiting_ = 0;
    std::uint64_t droppedSinceNotice_ = 0;
    std::uint64_t droppedInAll_ = 0;
    bool refusing_ = false;
    bool failed_ = false;
};

// The line that stands where lines were dropped.
std::string droppedLinesNotice(std::uint64_t count);

} // namespace trace
