#include "platform/system/UnixSocket.h"

#include "platform/system/Exception.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(const std::string& what, const std::string& path)
{
    return QString::fromStdString(what + " " + path + ": " + std::strerror(errno));
}

std::optional<sockaddr_un> socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void setTimeouts(int fd, std::chrono::milliseconds timeout)
{
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

// Connects without any check of the listener.
FileDescriptor connectSeqPacket(const sockaddr_un& address)
{
    FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return fd;
}

} // namespace

bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

void makePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw Exception(systemError("cannot create the folder", path));
    if (!isPrivateFolder(path))
        throw Exception(QString::fromStdString(
            path + " is not a folder of this user closed to everyone else; not used"));
}

bool isSocketFile(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

FileDescriptor connectOwnSeqPacket(const std::string& path, std::chrono::milliseconds timeout)
{
    const auto address = socketAddress(path);
    if (!address || !isSocketFile(path))
        return {};
    FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    // On a Unix socket the send timeout also bounds a connect that waits for a full backlog.
    setTimeouts(fd.get(), timeout);
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return {};
    if (peerUser(fd.get()) != geteuid())
        return {};
    return fd;
}

bool sendAndAwaitAnswer(int fd, std::span<const std::uint8_t> message)
{
    const ssize_t sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    if (sent < 0 || static_cast<std::size_t>(sent) != message.size())
        return false;
    std::uint8_t answer = 0;
    return recv(fd, &answer, 1, 0) == 1;
}

std::optional<uid_t> peerUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

SeqPacketListener::SeqPacketListener(std::string path) : path_(std::move(path))
{
    const auto address = socketAddress(path_);
    if (!address)
        throw Exception(QString::fromStdString("socket path too long: " + path_));
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            throw Exception(
                QString::fromStdString(path_ + " exists and is not a socket; not replaced"));
        if (connectSeqPacket(*address))
            throw Exception(QString::fromStdString("a viewer is already listening on " + path_));
        unlink(path_.c_str());
    }
    fd_ = FileDescriptor(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd_)
        throw Exception(systemError("cannot create a socket for", path_));
    if (bind(fd_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        throw Exception(systemError("cannot bind", path_));
    if (lstat(path_.c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    if (listen(fd_.get(), SOMAXCONN) != 0) {
        const QString error = systemError("cannot listen on", path_);
        unlink(path_.c_str());
        throw Exception(error);
    }
}

SeqPacketListener::~SeqPacketListener()
{
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
        unlink(path_.c_str());
}

FileDescriptor acceptConnection(int listener)
{
    return FileDescriptor(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

ReceivedMessage receiveMessage(int fd, std::size_t maxSize)
{
    ReceivedMessage result;
    const ssize_t size = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0) {
        result.status = (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                            ? ReceivedMessage::Status::NoneWaiting
                            : ReceivedMessage::Status::Closed;
        return result;
    }
    if (size == 0) {
        // An empty message and the end of the connection both read as 0 bytes.
        pollfd check{fd, POLLRDHUP, 0};
        if (poll(&check, 1, 0) == 1 && (check.revents & (POLLRDHUP | POLLHUP))) {
            result.status = ReceivedMessage::Status::Closed;
            return result;
        }
    }
    result.size = static_cast<std::size_t>(size);
    if (result.size > maxSize) {
        std::uint8_t discard = 0;
        recv(fd, &discard, 1, 0);
        result.status = ReceivedMessage::Status::Oversized;
        return result;
    }
    result.data.resize(result.size);
    const ssize_t got = recv(fd, result.data.data(), result.data.size(), 0);
    if (got != size) {
        result.status = ReceivedMessage::Status::Closed;
        return result;
    }
    result.status = ReceivedMessage::Status::Message;
    return result;
}

void sendAnswer(int fd, std::uint8_t answer)
{
    send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace platform
