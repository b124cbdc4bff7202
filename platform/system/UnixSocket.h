#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <vector>

namespace platform {

// A folder itself (not a link to one), owned by this user and closed to everyone else.
bool isPrivateFolder(const std::string& path);

// Creates the folder with mode 0700 where it is missing; raises Exception where it cannot, or
// where what is there is not a private folder.
void makePrivateFolder(const std::string& path);

// Which socket file a path names: two paths, or one path at two moments, name the same socket
// where these agree.
struct SocketFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const SocketFileId&) const = default;
};

// The socket at the path, where it is a socket itself (not a link, not a file of another kind).
SysResult<SocketFileId> socketFileAt(const std::string& path);

// How long a call on a socket may wait: until the deadline (then it fails with ETIMEDOUT), or
// until shouldStop, asked a few times a second while it waits, says so (ECANCELED).
struct SocketWait {
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> shouldStop; // empty: only the deadline ends the wait
};

// A connection to a listener of this user's, with the listener's process and the socket file
// it was reached through.
struct OwnConnection {
    FileDescriptor fd;
    pid_t peerProcess = 0;
    SocketFileId socketFile;
};

// Connects to the SOCK_SEQPACKET socket at path; the connection does not block. Fails where the
// path is not a socket itself (ENOENT, ENOTSOCK), nothing accepts there (ECONNREFUSED), the
// listener is another user (EPERM), or its queue stays full through the wait.
SysResult<OwnConnection> connectOwnSeqPacket(const std::string& path, const SocketWait& wait);

// Sends one message and waits for the one-byte answer. A peer that has gone is EPIPE.
SysResult<void> sendAndAwaitAnswer(int fd, std::span<const std::uint8_t> message,
                                   const SocketWait& wait);

// The process, user and group at the other end of a connected Unix socket.
SysResult<ucred> peerCredentials(int fd);

// Listens on a non-blocking SOCK_SEQPACKET socket at a path, as the one owner of that path. What
// is there is looked at, and a socket left behind by a listener that has gone replaced, only
// under a lock on a file beside it (the path and ".lock"), so that of two listeners started
// together one listens and the other raises Exception. A live listener there (found by a connect
// that never waits, so that a full queue cannot hold the start) or a file of another kind raises
// Exception too. The socket file goes with the listener, unless something else has taken its
// place meanwhile.
class SeqPacketListener {
public:
    explicit SeqPacketListener(std::string path);
    SeqPacketListener(const SeqPacketListener&) = delete;
    SeqPacketListener& operator=(const SeqPacketListener&) = delete;
    ~SeqPacketListener();

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }

    // Whether the socket file that this listener made is still in its folder under its name, as
    // the folder is now (one that has moved, with the file in it, still holds it).
    enum class FileState { Ours, Removed, Replaced };
    FileState fileState() const;

private:
    std::string path_;
    FileDescriptor fd_;
    SocketFileId file_;
    FileDescriptor folder_; // O_PATH
    std::string name_;
};

// One pending connection of a non-blocking listener, non-blocking itself; EAGAIN where none
// waits.
SysResult<FileDescriptor> acceptConnection(int listener);

struct ReceivedMessage {
    enum class Status { Message, Oversized, NoneWaiting, Closed };
    Status status = Status::NoneWaiting;
    std::vector<std::uint8_t> data; // the message, for Status::Message
    std::size_t size = 0;           // its size as sent, also for Status::Oversized
};

// Takes the next message from a non-blocking SOCK_SEQPACKET connection. A message larger than
// maxSize is taken and dropped unread.
ReceivedMessage receiveMessage(int fd, std::size_t maxSize);

// Sends the one-byte answer to a message; a peer that has gone is no error.
void sendAnswer(int fd, std::uint8_t answer);

} // namespace platform
