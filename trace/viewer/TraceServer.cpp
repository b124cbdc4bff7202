/*
 * Serves the sender connections from Qt's event loop. The listener's notifier leads to
 * acceptPending, which checks the peer's user, files the connection under its descriptor number
 * and gives it a notifier of its own. That one leads to readConnection, which decodes each
 * message, passes good records to the handler and answers, until nothing waits or the peer has
 * closed. All of it runs in the event loop's thread, so a slow handler holds up the other senders
 * too.
 */
#include "trace/viewer/TraceServer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace trace {

namespace {

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRefused = 1;
constexpr std::chrono::milliseconds kAcceptPause{100};

void report(const std::string& problem)
{
    std::fprintf(stderr, "trace-viewer: %s\n", problem.c_str());
    std::fflush(stderr);
}

} // namespace

// Freeing a Connection does not delete its notifier, a child of the server: closeConnection has to
// do that, or it lasts until the server goes.
struct TraceServer::Connection {
    platform::FileDescriptor fd;
    QSocketNotifier* notifier = nullptr;
};

// The listener stays the caller's and has to remain open as long as the server watches it.
TraceServer::TraceServer(int listener, RecordHandler handler, QObject* parent)
    : QObject(parent), listener_(listener), handler_(std::move(handler)),
      listenerNotifier_(new QSocketNotifier(listener, QSocketNotifier::Read, this))
{
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &TraceServer::acceptPending);
}

// Defined here because the map's unique_ptr needs the complete Connection to delete it.
TraceServer::~TraceServer() = default;

void TraceServer::acceptPending()
{
    for (;;) {
        auto accepted = platform::acceptConnection(listener_);
        if (!accepted) {
            if (accepted.error() == EMFILE || accepted.error() == ENFILE)
                pauseAccepting();
            return;
        }
        platform::FileDescriptor fd = std::move(accepted.value());
        // One accepted connection ends the shortage, so the next one is reported again, while
        // repeated pauses within one shortage stay silent.
        outOfFilesReported_ = false;
        const auto peer = platform::peerCredentials(fd.get());
        // A peer whose user cannot be told is refused like a foreign one.
        if (!peer || peer->uid != geteuid()) {
            report("refused a connection from " +
                   (peer ? "user " + std::to_string(peer->uid) : std::string("an unknown user")));
            continue;
        }
        auto connection = std::make_unique<Connection>();
        // Read before the descriptor is moved into the connection below.
        const int key = fd.get();
        connection->notifier = new QSocketNotifier(key, QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, key] { readConnection(key); });
        connection->fd = std::move(fd);
        connections_[key] = std::move(connection);
        // A sender writes its record right after connecting: often it is there already.
        readConnection(key);
    }
}

// With no file left for a connection the listener stays readable: rather than spin on it, wait
// a moment for connections to end.
void TraceServer::pauseAccepting()
{
    if (!outOfFilesReported_)
        report("no file left for a new connection; waiting for others to end");
    outOfFilesReported_ = true;
    // Only the listener rests; open connections are still read and closed, which is what frees
    // files.
    listenerNotifier_->setEnabled(false);
    QTimer::singleShot(kAcceptPause, this, [this] { listenerNotifier_->setEnabled(true); });
}

void TraceServer::readConnection(int fd)
{
    using Status = platform::ReceivedMessage::Status;
    // Several records may wait on one connection, and a refused one does not end it.
    for (;;) {
        const auto message = platform::receiveMessage(fd, kMaxRecordSize);
        switch (message.status) {
        case Status::NoneWaiting:
            return;
        case Status::Closed:
            // Return at once: the number no longer stands for this connection and may be given to
            // a new one.
            closeConnection(fd);
            return;
        case Status::Oversized:
            report("dropped a record of " + std::to_string(message.size) +
                   " bytes, more than the " + std::to_string(kMaxRecordSize) + " bytes allowed");
            platform::sendAnswer(fd, kRefused);
            break;
        case Status::Message: {
            const auto decoded = decodeTraceRecord(message.data);
            if (const auto* error = std::get_if<RecordError>(&decoded)) {
                report("dropped a malformed record: " + error->message);
                platform::sendAnswer(fd, kRefused);
                break;
            }
            // The handler runs before the answer, so an accepted record has already been printed
            // or stored.
            handler_(std::get<TraceRecord>(decoded));
            platform::sendAnswer(fd, kAccepted);
            break;
        }
        }
    }
}

void TraceServer::closeConnection(int fd)
{
    const auto found = connections_.find(fd);
    if (found == connections_.end())
        return;
    // The notifier may be the one whose signal runs now.
    found->second->notifier->setEnabled(false);
    // Deletion waits for the event loop, whereas disabling works at once, before the erase lets go
    // of the descriptor.
    found->second->notifier->deleteLater();
    connections_.erase(found);
}

} // namespace trace
