#pragma once

#include "platform/system/UnixSocket.h"
#include "trace/TraceRecord.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace trace {

// Takes records from the listener's connections: only this user's, each one checked before it is
// read and answered once the handler has taken it. Problems go to standard error, one line each.
class TraceServer : public QObject {
    Q_OBJECT
public:
    // Records larger than this are dropped unread.
    static constexpr std::size_t kMaxRecordSize = 64 * 1024;

    using RecordHandler = std::function<void(const TraceRecord&)>;
    TraceServer(int listener, RecordHandler handler, QObject* parent = nullptr);
    ~TraceServer() override;

private:
    struct Connection;
    void acceptPending();
    void pauseAccepting();
    void readConnection(int fd);
    void closeConnection(int fd);

    int listener_;
    RecordHandler handler_;
    QSocketNotifier* listenerNotifier_;
    bool outOfFilesReported_ = false;
    std::map<int, std::unique_ptr<Connection>> connections_;
};

} // namespace trace
