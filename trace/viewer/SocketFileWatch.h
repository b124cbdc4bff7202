#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

namespace platform {
class SeqPacketListener;
}

namespace trace {

// Looks a few times a second whether the listener's socket file is still in its folder: a viewer
// whose file is removed or replaced can no longer be reached by new senders, or another has
// taken its place, and it must not go on as if it were the one that senders find.
class SocketFileWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit SocketFileWatch(const platform::SeqPacketListener& listener,
                             QObject* parent = nullptr);

signals:
    // Once, with what happened to the file, in words.
    void lost(const std::string& what);

private:
    void look();

    const platform::SeqPacketListener& listener_;
    QTimer timer_;
};

} // namespace trace
