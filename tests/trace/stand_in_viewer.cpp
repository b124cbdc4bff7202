// A stand-in for the viewer that tests start through ExePath:
//
//   stand_in_viewer LOG DELAY_MS ANSWERS
//
// It waits DELAY_MS, listens on the main socket of the environment's sockets' folder, answers
// ANSWERS records, then closes its socket and runs on until a signal ends it (or a minute has
// passed), as a viewer whose window has closed while its process still ends. Each step is a line
// appended to LOG: "<pid> listening <tick>", "<pid> record <tick of the record> <text>",
// "<pid> left".

#include "platform/system/TickCount.h"
#include "platform/system/UnixSocket.h"
#include "trace/TraceRecord.h"
#include "trace/ViewerLink.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>

namespace {

void log(const std::string& file, const std::string& line)
{
    if (FILE* out = std::fopen(file.c_str(), "a")) {
        std::fprintf(out, "%d %s\n", static_cast<int>(getpid()), line.c_str());
        std::fclose(out);
    }
}

bool waitReadable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 60'000) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string logFile = argv[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
    int answers = std::stoi(argv[3]);

    const std::string folder = trace::viewerSocketFolder();
    platform::makePrivateFolder(folder);
    std::optional<platform::SeqPacketListener> listener(std::in_place,
                                                        trace::mainSocketPath(folder));
    log(logFile, "listening " + std::to_string(platform::tickCount()));
    while (answers > 0 && waitReadable(listener->fd())) {
        auto connection = platform::acceptConnection(listener->fd());
        if (!connection)
            continue;
        const int fd = connection.value().get();
        if (!waitReadable(fd))
            continue;
        const auto message = platform::receiveMessage(fd, 1 << 16);
        const auto decoded = trace::decodeTraceRecord(message.data);
        if (const auto* record = std::get_if<trace::TraceRecord>(&decoded))
            log(logFile, "record " + std::to_string(record->tickCount) + " " + record->messageText);
        platform::sendAnswer(fd, 1);
        --answers;
    }
    listener.reset();
    log(logFile, "left");
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
