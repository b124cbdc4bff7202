#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace app {

// The progress bar of a run on a terminal: the files done of the total on one line of standard
// error, drawn again at most ten times a second. Where the stream is not a terminal it draws
// nothing and costs nothing per file.
class TerminalProgress {
public:
    TerminalProgress(std::FILE* stream, bool isTerminal);

    void start(std::size_t total);
    void update(std::size_t done);
    // Takes the bar away, so that what follows starts on a clean line.
    void finish();

private:
    void draw(std::size_t done);

    std::FILE* stream_;
    bool shown_;
    bool drawn_ = false;
    std::size_t total_ = 0;
    std::chrono::steady_clock::time_point nextDraw_;
};

} // namespace app
