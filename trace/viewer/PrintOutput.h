#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace trace {

// Print mode's output, written on a thread of its own, so that a consumer that reads slowly or
// not at all never holds the senders. Lines wait in a buffer of bounded size; once it is full they
// are dropped and counted until the consumer has taken half of what waits, and then a line of
// its own (no tabs, unlike a record's) tells how many went.
class PrintOutput {
public:
    static constexpr std::size_t kCapacity = 1024 * 1024;

    // onFailure runs on the writing thread, with the lock held, once, with the errno of a write
    // that failed (the consumer has gone); not after finish() or the end of this object.
    PrintOutput(int fd, std::function<void(int error)> onFailure, std::size_t capacity = kCapacity);
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    // Does not wait: a writer held by its consumer stays held until the program ends.
    ~PrintOutput();

    // Queues one line (given without its line break); false where it was dropped.
    bool print(std::string line);

    // Gives the writer until the end of the time for what waits; how many lines of the whole run
    // did not reach the output, dropped ones included.
    std::uint64_t finish(std::chrono::milliseconds time);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The line that stands where lines were dropped.
std::string droppedLinesNotice(std::uint64_t count);

} // namespace trace
