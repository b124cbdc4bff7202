#include "platform/system/UnixSocket.h"

#include "platform/system/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(const std::string& what, const std::string& path, int error)
{
    return QString::fromStdString(what + " " + path + ": " + std::strerror(error));
}

// A call's errno, taken before anything else can run.
int failedWith(int result)
{
    return result == 0 ? 0 : errno;
}

std::optional<sockaddr_un> socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size must stay below that of sun_path, so that the closing zero copied below fits too.
    // An empty path is refused because on Linux a name that starts with a zero byte is no file.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A wait on a socket looks at its deadline and its stop check at least this often.
constexpr std::chrono::milliseconds kWaitSlice{50};
// A listener whose queue of connections is full gives no sign when it has room again.
constexpr std::chrono::milliseconds kFullQueueRetry{5};

// Waits until the socket is ready for the events, the slice has passed, or a signal came.
void waitForSocket(int fd, short events)
{
    pollfd watched{fd, events, 0};
    poll(&watched, 1, static_cast<int>(kWaitSlice.count()));
}

// Repeats a call on a non-blocking socket until it is done one way or the other, the deadline
// has passed or the stop check says so; while the call would block (EAGAIN) or met a signal
// (EINTR), it waits a moment in between. The call gives back 0 or the errno it met.
template <class Call, class Pause>
SysResult<void> retryUntilDone(const SocketWait& wait, Call call, Pause pause)
{
    for (;;) {
        const int error = call();
        if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            return error == 0 ? SysResult<void>() : SysResult<void>::failure(error);
        if (std::chrono::steady_clock::now() >= wait.deadline)
            return SysResult<void>::failure(ETIMEDOUT);
        if (wait.shouldStop && wait.shouldStop())
            return SysResult<void>::failure(ECANCELED);
        pause();
    }
}

// The user this program runs as, which does not change while it runs.
uid_t ownUser()
{
    static const uid_t user = geteuid();
    return user;
}

// Whether a listener is there: a connect that never waits, where a full queue counts as a
// listener too. Nothing is listening only where the kernel refuses the connection.
bool listenerThere(const std::string& path, const sockaddr_un& address)
{
    const FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        throw Exception(systemError("cannot create a socket to check", path, errno));
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    const int error = errno;
    if (error == ECONNREFUSED || error == ENOENT)
        return false;
    if (error == EAGAIN || error == EINPROGRESS)
        return true;
    throw Exception(systemError("cannot check", path, error));
}

// The lock under which a listener looks at its path and takes it over; held by one at a time,
// and given back by the kernel however its holder ends.
FileDescriptor takeOverLock(const std::string& path)
{
    const std::string lockPath = path + ".lock";
    FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock)
        throw Exception(systemError("cannot open the lock", lockPath, errno));
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw Exception(
                QString::fromStdString("another viewer is starting on " + path + " just now"));
        throw Exception(systemError("cannot lock", lockPath, errno));
    }
    return lock;
}

} // namespace

bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ownUser() &&
           (info.st_mode & 077) == 0;
}

void makePrivateFolder(const std::string& path)
{
    // EEXIST is let through because the check below decides whether what is there will do.
    if (const int error = failedWith(mkdir(path.c_str(), 0700)); error != 0 && error != EEXIST)
        throw Exception(systemError("cannot create the folder", path, error));
    if (!isPrivateFolder(path))
        throw Exception(QString::fromStdString(
            path + " is not a folder of this user closed to everyone else; not used"));
}

SysResult<SocketFileId> socketFileAt(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return SysResult<SocketFileId>::failure(errno);
    if (!S_ISSOCK(info.st_mode))
        return SysResult<SocketFileId>::failure(ENOTSOCK);
    return SocketFileId{info.st_dev, info.st_ino};
}

SysResult<OwnConnection> connectOwnSeqPacket(const std::string& path, const SocketWait& wait)
{
    using Result = SysResult<OwnConnection>;
    const auto address = socketAddress(path);
    if (!address)
        return Result::failure(ENAMETOOLONG);
    const auto file = socketFileAt(path);
    if (!file)
        return Result::failure(file.error());
    FileDescriptor fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return Result::failure(errno);
    // A full queue of connections is EAGAIN at once, and gives no sign when it has room again:
    // it is tried again a moment later.
    const auto connected = retryUntilDone(
        wait,
        [&] {
            if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) ==
                0)
                return 0;
            return errno == EISCONN ? 0 : errno;
        },
        [] { std::this_thread::sleep_for(kFullQueueRetry); });
    if (!connected)
        return Result::failure(connected.error());
    const auto peer = peerCredentials(fd.get());
    if (!peer)
        return Result::failure(peer.error());
    if (peer->uid != ownUser())
        return Result::failure(EPERM);
    return OwnConnection{std::move(fd), peer->pid, file.value()};
}

SysResult<void> sendAndAwaitAnswer(int fd, std::span<const std::uint8_t> message,
                                   const SocketWait& wait)
{
    const auto sent = retryUntilDone(
        wait,
        [&] {
            const ssize_t size =
                send(fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (size < 0)
                return errno;
            // A message goes whole or not at all.
            return static_cast<std::size_t>(size) == message.size() ? 0 : EMSGSIZE;
        },
        [fd] { waitForSocket(fd, POLLOUT); });
    if (!sent)
        return sent;
    // The answer takes the viewer a moment: waited for first, then read.
    waitForSocket(fd, POLLIN);
    return retryUntilDone(
        wait,
        [&] {
            std::uint8_t answer = 0;
            const ssize_t got = recv(fd, &answer, 1, MSG_DONTWAIT);
            if (got < 0)
                return errno;
            return got == 1 ? 0 : EPIPE;
        },
        [fd] { waitForSocket(fd, POLLIN); });
}

SysResult<ucred> peerCredentials(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return SysResult<ucred>::failure(errno);
    if (length != sizeof credentials)
        return SysResult<ucred>::failure(EPROTO);
    return credentials;
}

SeqPacketListener::SeqPacketListener(std::string path) : path_(std::move(path))
{
    const auto address = socketAddress(path_);
    if (!address)
        throw Exception(QString::fromStdString("socket path too long: " + path_));
    const FileDescriptor lock = takeOverLock(path_);
    if (const auto there = socketFileAt(path_); there) {
        if (listenerThere(path_, *address))
            throw Exception(QString::fromStdString("a viewer is already listening on " + path_));
        unlink(path_.c_str());
    } else if (there.error() == ENOTSOCK) {
        throw Exception(
            QString::fromStdString(path_ + " exists and is not a socket; not replaced"));
    }
    fd_ = FileDescriptor(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd_)
        throw Exception(systemError("cannot create a socket for", path_, errno));
    if (const int error = failedWith(
            bind(fd_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address)))
        throw Exception(systemError("cannot bind", path_, error));
    if (const auto bound = socketFileAt(path_))
        file_ = bound.value();
    const auto slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    name_ = path_.substr(slash == std::string::npos ? 0 : slash + 1);
    folder_ = FileDescriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (const int failure = failedWith(listen(fd_.get(), SOMAXCONN))) {
        const QString error = systemError("cannot listen on", path_, failure);
        unlink(path_.c_str());
        throw Exception(error);
    }
}

SeqPacketListener::~SeqPacketListener()
{
    if (fileState() == FileState::Ours)
        unlinkat(folder_.get(), name_.c_str(), 0);
}

SeqPacketListener::FileState SeqPacketListener::fileState() const
{
    struct stat info {};
    if (!folder_ || fstatat(folder_.get(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return FileState::Removed;
    const bool ours = S_ISSOCK(info.st_mode) && SocketFileId{info.st_dev, info.st_ino} == file_;
    return ours ? FileState::Ours : FileState::Replaced;
}

SysResult<FileDescriptor> acceptConnection(int listener)
{
    // On Linux an accepted socket does not take over the listener's non-blocking mode, so it is
    // asked for again; receiveMessage relies on it.
    FileDescriptor fd(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd)
        return SysResult<FileDescriptor>::failure(errno);
    return fd;
}

ReceivedMessage receiveMessage(int fd, std::size_t maxSize)
{
    ReceivedMessage result;
    // MSG_PEEK leaves the message in the queue and MSG_TRUNC gives its full size, even with no
    // buffer. The size is thus known before anything is allocated.
    const ssize_t size = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0) {
        // A signal counts as nothing waiting, so the caller can simply ask again; other errors end
        // the connection.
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
        // Reading one byte takes the whole message off the queue, since SOCK_SEQPACKET drops what
        // does not fit. Otherwise the next call would meet the same message again.
        recv(fd, &discard, 1, 0);
        result.status = ReceivedMessage::Status::Oversized;
        return result;
    }
    result.data.resize(result.size);
    // An empty message comes through here as well: the read of 0 bytes takes it off the queue, and
    // it is reported as a Message without data.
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
    // MSG_DONTWAIT gives the answer up rather than wait for a peer that does not read.
    send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace platform
