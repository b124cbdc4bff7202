/*
 * Scans /proc for processes whose environment holds an exact entry and kills them, scanning afresh
 * each round so that a child forked between a scan and its kills is met by the next. The rounds
 * stop when a scan finds none, or after ten seconds.
 */
#include "tests/support/MarkedProcesses.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

bool environmentHolds(pid_t pid, const std::string& entry)
{
    // Where this cannot be read, the text stays empty and the process counts as unmarked.
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
    // Each entry ends with a zero byte; one in front makes the first like the others.
    const std::string environment =
        std::string(1, '\0') +
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a zero byte on both sides, A=1 matches neither A=12 nor BA=1.
    return environment.find(std::string(1, '\0') + entry + std::string(1, '\0')) !=
           std::string::npos;
}

// A zombie has ended: it holds nothing open.
bool running(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold a ')', so the last one counts: "42 (a) b) S 1" gives
    // S.
    const auto end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

std::vector<pid_t> markedProcesses(const std::string& entry)
{
    std::vector<pid_t> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return found;
    while (const dirent* item = readdir(proc.get())) {
        char* end = nullptr;
        const auto pid = static_cast<pid_t>(std::strtol(item->d_name, &end, 10));
        if (*end == '\0' && pid > 0 && pid != getpid() && environmentHolds(pid, entry) &&
            running(pid))
            found.push_back(pid);
    }
    return found;
}

} // namespace

void endMarkedProcesses(const std::string& entry)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (auto left = markedProcesses(entry);
         !left.empty() && std::chrono::steady_clock::now() < deadline;
         left = markedProcesses(entry)) {
        for (const pid_t pid : left) {
            // Only a leader's group is signalled: a marked process may merely sit in a group with
            // unmarked ones, this process among them.
            if (getpgid(pid) == pid)
                kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace testsupport
