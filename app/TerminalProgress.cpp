/*
 * Draws a text bar over itself on one line of a stream. start draws it at once, update redraws it
 * when the interval has passed, and finish erases it. After finish, other text can go to the same
 * terminal.
 */
#include "app/TerminalProgress.h"

#include "app/RunReport.h"

#include <string>

namespace app {
namespace {

constexpr auto drawInterval = std::chrono::milliseconds(100);
constexpr std::size_t barWidth = 30;

} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, bool isTerminal)
    : stream_(stream), shown_(isTerminal)
{
}

void TerminalProgress::start(std::size_t total)
{
    total_ = total;
    if (shown_)
        draw(0);
}

void TerminalProgress::update(std::size_t done)
{
    if (!shown_)
        return;
    if (std::chrono::steady_clock::now() >= nextDraw_)
        draw(done);
}

void TerminalProgress::draw(std::size_t done)
{
    // 50 of 200 files fill 50 * 30 / 200 = 7 cells. An empty run counts as full, which avoids a
    // division by zero. done must not exceed the total, or the unsigned subtraction below would
    // wrap.
    const std::size_t filled = total_ == 0 ? barWidth : done * barWidth / total_;
    const std::string bar = std::string(filled, '#') + std::string(barWidth - filled, '-');
    std::fprintf(stream_, "\r[%s] %s of %s files", bar.c_str(), groupedCount(done).c_str(),
                 groupedCount(total_).c_str());
    std::fflush(stream_);
    drawn_ = true;
    nextDraw_ = std::chrono::steady_clock::now() + drawInterval;
}

void TerminalProgress::finish()
{
    if (!drawn_)
        return;
    // Carriage return, then the rest of the line cleared.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

} // namespace app
