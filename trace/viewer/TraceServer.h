#pragma once

#include "platform/system/UnixSocket.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerLink.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace trace {

// Takes records from the listener's connections: only this user's, each one checked before it is
// read and answered once the handler has taken it. Problems go to standard error, one line each.
// A connection that sends no record for as long as a sender waits for its answer is closed, and
// where no file is left for a new connection the one that has been quiet longest goes first.
class TraceServer : public QObject {
    Q_OBJECT
public:
    // Records larger than this are dropped unread.
    static constexpr std::size_t kMaxRecordSize = 64 * 1024;

    // True where the record was taken, false where it was dropped (answered all the same).
    using RecordHandler = std::function<bool(const TraceRecord&)>;
    TraceServer(int listener, RecordHandler handler, QObject* parent = nullptr,
                std::chrono::milliseconds idleLimit = kViewerTimeout);
    ~TraceServer() override;

private:
    struct Connection;
    void acceptPending();
    void pauseAccepting();
    bool closeQuietest();
    void closeIdle();
    void readConnection(int fd);
    std::uint8_t answerTo(const platform::ReceivedMessage& message);
    void closeConnection(int fd);

    int listener_;
    RecordHandler handler_;
    std::chrono::milliseconds idleLimit_;
    QSocketNotifier* listenerNotifier_;
    QTimer* idleTimer_;
    bool outOfFilesReported_ = false;
    std::map<int, std::unique_ptr<Connection>> connections_;
    // The connections, the one that has been quiet longest first.
    std::list<int> byLastRecord_;
};

} // namespace trace
