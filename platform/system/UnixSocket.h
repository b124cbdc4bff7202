#pragma once

#include "platform/system/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// A folder itself (not a link to one), owned by this user and closed to everyone else.
bool isPrivateFolder(const std::string& path);

// Creates the folder with mode 0700 where it is missing; raises Exception where it cannot, or
// where what is there is not a private folder.
void makePrivateFolder(const std::string& path);

// A socket itself: not a link, not a file of any other kind.
bool isSocketFile(const std::string& path);

// Connects to the SOCK_SEQPACKET socket at path. Invalid where the path is not a socket itself,
// nothing accepts there, or the listener is another user. The timeout bounds the connection and
// every send and receive on it.
FileDescriptor connectOwnSeqPacket(const std::string& path, std::chrono::milliseconds timeout);

// Sends one message and waits for the one-byte answer, within the socket's timeouts.
bool sendAndAwaitAnswer(int fd, std::span<const std::uint8_t> message);

// The effective user at the other end of a connected Unix socket.
std::optional<uid_t> peerUser(int fd);

// Listens on a non-blocking SOCK_SEQPACKET socket at a path. A socket left behind by a listener
// that is gone is replaced; a live one, or a file of another kind, raises Exception. The socket
// file goes with the listener, unless something else has taken its place meanwhile.
class SeqPacketListener {
public:
    explicit SeqPacketListener(std::string path);
    SeqPacketListener(const SeqPacketListener&) = delete;
    SeqPacketListener& operator=(const SeqPacketListener&) = delete;
    ~SeqPacketListener();

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    FileDescriptor fd_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// One pending connection of a non-blocking listener, non-blocking itself; invalid when none waits
// or none can be taken (errno tells which).
FileDescriptor acceptConnection(int listener);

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
