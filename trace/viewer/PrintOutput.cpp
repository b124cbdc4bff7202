#include "trace/viewer/PrintOutput.h"

#include <QSocketNotifier>

#include <poll.h>

namespace trace {

std::string droppedLinesNotice(std::uint64_t count)
{
    return "trace-viewer: " + std::to_string(count) + (count == 1 ? " line" : " lines") +
           " dropped while the output was not read";
}

PrintOutput::PrintOutput(int fd, std::size_t capacity, QObject* parent)
    : QObject(parent), output_(fd), capacity_(capacity),
      roomNotifier_(new QSocketNotifier(output_.fd(), QSocketNotifier::Write, this))
{
    roomNotifier_->setEnabled(false);
    connect(roomNotifier_, &QSocketNotifier::activated, this, &PrintOutput::writeWaiting);
}

PrintOutput::~PrintOutput() = default;

bool PrintOutput::print(std::string line)
{
    if (failed_)
        return false;
    std::string notice = droppedSinceNotice_ > 0 ? droppedLinesNotice(droppedSinceNotice_) : "";
    const bool fits = bytesWaiting_ + notice.size() + line.size() + 2 <= capacity_;
    if (!fits || (refusing_ && bytesWaiting_ > capacity_ / 2)) {
        refusing_ = true;
        ++droppedSinceNotice_;
        ++droppedInAll_;
        return false;
    }
    refusing_ = false;
    if (!notice.empty())
        queue(std::move(notice), false);
    droppedSinceNotice_ = 0;
    queue(std::move(line), true);
    writeWaiting();
    return !failed_;
}

void PrintOutput::queue(std::string text, bool record)
{
    text += '\n';
    bytesWaiting_ += text.size();
    recordsWaiting_ += record ? 1 : 0;
    waiting_.push_back({std::move(text), record});
}

void PrintOutput::writeWaiting()
{
    while (!waiting_.empty() && !failed_) {
        const Entry& front = waiting_.front();
        const auto written = output_.writeSome(std::string_view(front.text).substr(frontWritten_));
        if (!written) {
            failed_ = true;
            emit failed(written.error());
            break;
        }
        if (written.value() == 0)
            break;
        frontWritten_ += written.value();
        bytesWaiting_ -= written.value();
        if (frontWritten_ < front.text.size())
            continue;
        recordsWaiting_ -= front.record ? 1 : 0;
        frontWritten_ = 0;
        waiting_.pop_front();
    }
    roomNotifier_->setEnabled(!waiting_.empty() && !failed_);
}

std::uint64_t PrintOutput::finish(std::chrono::milliseconds time)
{
    if (droppedSinceNotice_ > 0 && !failed_)
        queue(droppedLinesNotice(droppedSinceNotice_), false);
    droppedSinceNotice_ = 0;
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        writeWaiting();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (waiting_.empty() || failed_ || left.count() <= 0)
            break;
        pollfd room{output_.fd(), POLLOUT, 0};
        poll(&room, 1, static_cast<int>(left.count()));
    }
    return droppedInAll_ + recordsWaiting_;
}

} // namespace trace
