#include "trace/viewer/TraceServer.h"

#include "trace/viewer/ProblemReport.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace trace {

namespace {

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRefused = 1;
constexpr std::chrono::milliseconds kAcceptPause{100};

} // namespace

using Clock = std::chrono::steady_clock;

struct TraceServer::Connection {
    platform::FileDescriptor fd;
    QSocketNotifier* notifier = nullptr;
    Clock::time_point lastRecord;   // or when it was accepted
    std::list<int>::iterator place; // in byLastRecord_
};

TraceServer::TraceServer(int listener, RecordHandler handler, QObject* parent,
                         std::chrono::milliseconds idleLimit)
    : QObject(parent), listener_(listener), handler_(std::move(handler)), idleLimit_(idleLimit),
      listenerNotifier_(new QSocketNotifier(listener, QSocketNotifier::Read, this)),
      idleTimer_(new QTimer(this))
{
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &TraceServer::acceptPending);
    idleTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this, &TraceServer::closeIdle);
}

// Defined here because the map's unique_ptr needs the complete Connection to delete it.
TraceServer::~TraceServer() = default;

void TraceServer::acceptPending()
{
    for (;;) {
        auto accepted = platform::acceptConnection(listener_);
        if (!accepted) {
            const bool outOfFiles = accepted.error() == EMFILE || accepted.error() == ENFILE;
            if (outOfFiles && closeQuietest())
                continue;
            if (outOfFiles)
                pauseAccepting();
            return;
        }
        platform::FileDescriptor fd = std::move(accepted.value());
        outOfFilesReported_ = false;
        const auto peer = platform::peerCredentials(fd.get());
        if (!peer || peer->uid != geteuid()) {
            reportProblem("refused a connection from " + (peer ? "user " + std::to_string(peer->uid)
                                                               : std::string("an unknown user")));
            continue;
        }
        auto connection = std::make_unique<Connection>();
        const int key = fd.get();
        connection->notifier = new QSocketNotifier(key, QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, key] { readConnection(key); });
        connection->fd = std::move(fd);
        connection->lastRecord = Clock::now();
        connection->place = byLastRecord_.insert(byLastRecord_.end(), key);
        connections_[key] = std::move(connection);
        if (!idleTimer_->isActive())
            idleTimer_->start(idleLimit_);
        // A sender writes its record right after connecting: often it is there already.
        readConnection(key);
    }
}

// A sender closes its connection once answered: the one that has sent nothing for longest is
// the one least likely to send again. What it has sent already is served first.
bool TraceServer::closeQuietest()
{
    if (byLastRecord_.empty())
        return false;
    const int quietest = byLastRecord_.front();
    readConnection(quietest);
    closeConnection(quietest);
    return true;
}

void TraceServer::closeIdle()
{
    const auto now = Clock::now();
    while (!byLastRecord_.empty()) {
        const int quietest = byLastRecord_.front();
        if (connections_.at(quietest)->lastRecord + idleLimit_ > now)
            break;
        // A record that came in meanwhile counts; the connection is then no longer the quietest.
        readConnection(quietest);
        if (!byLastRecord_.empty() && byLastRecord_.front() == quietest)
            closeConnection(quietest);
    }
    if (!byLastRecord_.empty())
        idleTimer_->start(std::chrono::ceil<std::chrono::milliseconds>(
            connections_.at(byLastRecord_.front())->lastRecord + idleLimit_ - now));
}

// With no file left for a connection the listener stays readable: rather than spin on it, wait
// a moment for connections to end.
void TraceServer::pauseAccepting()
{
    if (!outOfFilesReported_)
        reportProblem("no file left for a new connection; waiting for others to end");
    outOfFilesReported_ = true;
    listenerNotifier_->setEnabled(false);
    QTimer::singleShot(kAcceptPause, this, [this] { listenerNotifier_->setEnabled(true); });
}

void TraceServer::readConnection(int fd)
{
    using Status = platform::ReceivedMessage::Status;
    for (;;) {
        const auto message = platform::receiveMessage(fd, kMaxRecordSize);
        if (message.status == Status::NoneWaiting)
            return;
        if (message.status == Status::Closed) {
            closeConnection(fd);
            return;
        }
        // Any message counts, also one that is dropped: the connection is in use.
        Connection& connection = *connections_.at(fd);
        connection.lastRecord = Clock::now();
        byLastRecord_.splice(byLastRecord_.end(), byLastRecord_, connection.place);
        platform::sendAnswer(fd, answerTo(message));
    }
}

std::uint8_t TraceServer::answerTo(const platform::ReceivedMessage& message)
{
    if (message.status == platform::ReceivedMessage::Status::Oversized) {
        reportProblem("dropped a record of " + std::to_string(message.size) +
                      " bytes, more than the " + std::to_string(kMaxRecordSize) + " bytes allowed");
        return kRefused;
    }
    const auto decoded = decodeTraceRecord(message.data);
    if (const auto* error = std::get_if<RecordError>(&decoded)) {
        reportProblem("dropped a malformed record: " + error->message);
        return kRefused;
    }
    return handler_(std::get<TraceRecord>(decoded)) ? kAccepted : kRefused;
}

void TraceServer::closeConnection(int fd)
{
    const auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    // The notifier may be the one whose signal runs now.
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    byLastRecord_.erase(found->second->place);
    connections_.erase(found);
}

} // namespace trace
