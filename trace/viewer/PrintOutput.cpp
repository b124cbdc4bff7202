#include "trace/viewer/PrintOutput.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace trace {

struct PrintOutput::State {
    struct Entry {
        std::string text; // with its line break
        bool record = true;
    };

    int fd;
    std::size_t capacity;
    std::function<void(int)> onFailure;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Entry> queued;
    std::size_t bytes = 0;            // queued and being written
    std::uint64_t recordsWaiting = 0; // the same, in records
    std::uint64_t droppedSinceNotice = 0;
    std::uint64_t droppedInAll = 0;
    bool refusing = false;
    bool ended = false; // the writer has stopped, or is to stop once nothing waits
    bool failed = false;

    void write();
    void queue(std::string text, bool record);
};

namespace {

// Waits where the file was left non-blocking by another program.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string droppedLinesNotice(std::uint64_t count)
{
    return "trace-viewer: " + std::to_string(count) + (count == 1 ? " line" : " lines") +
           " dropped while the output was not read";
}

void PrintOutput::State::queue(std::string text, bool record)
{
    text += '\n';
    bytes += text.size();
    recordsWaiting += record ? 1 : 0;
    queued.push_back({std::move(text), record});
    changed.notify_all();
}

void PrintOutput::State::write()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return !queued.empty() || ended; });
        if (queued.empty())
            return;
        Entry entry = std::move(queued.front());
        queued.pop_front();
        lock.unlock();
        const bool written = writeAll(fd, entry.text);
        const int error = errno;
        lock.lock();
        if (!written) {
            // Told only while the program still waits for output: afterwards nobody listens.
            if (!ended)
                onFailure(error);
            failed = ended = true;
            changed.notify_all();
            return;
        }
        bytes -= entry.text.size();
        recordsWaiting -= entry.record ? 1 : 0;
        changed.notify_all();
    }
}

PrintOutput::PrintOutput(int fd, std::function<void(int)> onFailure, std::size_t capacity)
    : state_(std::make_shared<State>())
{
    state_->fd = fd;
    state_->capacity = capacity;
    state_->onFailure = std::move(onFailure);
    // Signals go to the program's own thread; a write to a consumer that has gone fails with
    // EPIPE rather than ending the program before it has removed its socket.
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, &all, &before);
    // The thread shares the state, which outlives this object while a write holds the thread.
    std::thread([state = state_] { state->write(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

PrintOutput::~PrintOutput()
{
    const std::lock_guard lock(state_->mutex);
    state_->ended = true;
    state_->changed.notify_all();
}

bool PrintOutput::print(std::string line)
{
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (state.failed)
        return false;
    std::string notice =
        state.droppedSinceNotice > 0 ? droppedLinesNotice(state.droppedSinceNotice) : "";
    const bool fits = state.bytes + notice.size() + line.size() + 2 <= state.capacity;
    if (!fits || (state.refusing && state.bytes > state.capacity / 2)) {
        state.refusing = true;
        ++state.droppedSinceNotice;
        ++state.droppedInAll;
        return false;
    }
    state.refusing = false;
    if (!notice.empty())
        state.queue(std::move(notice), false);
    state.droppedSinceNotice = 0;
    state.queue(std::move(line), true);
    return true;
}

std::uint64_t PrintOutput::finish(std::chrono::milliseconds time)
{
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    if (state.droppedSinceNotice > 0 && !state.failed)
        state.queue(droppedLinesNotice(state.droppedSinceNotice), false);
    state.droppedSinceNotice = 0;
    state.ended = true;
    state.changed.notify_all();
    state.changed.wait_for(lock, time, [&] { return state.bytes == 0 || state.failed; });
    return state.droppedInAll + state.recordsWaiting;
}

} // namespace trace
