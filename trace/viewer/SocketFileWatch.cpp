#include "trace/viewer/SocketFileWatch.h"

#include "platform/system/UnixSocket.h"

namespace trace {

SocketFileWatch::SocketFileWatch(const platform::SeqPacketListener& listener, QObject* parent)
    : QObject(parent), listener_(listener)
{
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, &SocketFileWatch::look);
    timer_.start();
}

void SocketFileWatch::look()
{
    using State = platform::SeqPacketListener::FileState;
    const State state = listener_.fileState();
    if (state == State::Ours)
        return;
    timer_.stop();
    emit lost(listener_.path() +
              (state == State::Removed ? " was removed" : " was replaced by another file"));
}

} // namespace trace
