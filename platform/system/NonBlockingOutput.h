#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <cstddef>
#include <string_view>

namespace platform {

// Writes to a program's output without ever waiting for its reader. A pipe, FIFO or terminal is
// opened again, non-blocking, as a file description of its own: the one shared with the shell
// and other programs keeps its flags. A socket is sent to without waiting; a regular file never
// waits for a reader and is written as it is. Where opening again fails, the shared description
// is made non-blocking for as long as this object lives.
class NonBlockingOutput {
public:
    explicit NonBlockingOutput(int fd);
    NonBlockingOutput(const NonBlockingOutput&) = delete;
    NonBlockingOutput& operator=(const NonBlockingOutput&) = delete;
    ~NonBlockingOutput();

    // What to watch for room to write.
    int fd() const { return own_ ? own_.get() : shared_; }
    // The bytes written now, 0 where the reader has left no room; EPIPE where it has gone (with
    // SIGPIPE ignored, as a program that writes to such an output must).
    SysResult<std::size_t> writeSome(std::string_view text);

private:
    int shared_;
    FileDescriptor own_;
    bool socket_ = false;
    int restoreFlags_ = -1;
};

} // namespace platform
