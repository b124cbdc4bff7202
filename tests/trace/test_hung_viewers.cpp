#include "platform/system/UnixSocket.h"
#include "tests/support/Folder.h"
#include "trace/HungViewers.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that waits to be ended, ended at the latest with the test.
class WaitingProcess {
public:
    WaitingProcess() : pid_(fork())
    {
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    ~WaitingProcess() { end(); }
    WaitingProcess(const WaitingProcess&) = delete;
    WaitingProcess& operator=(const WaitingProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Killed and reaped: its id names no process any more.
    void end()
    {
        if (pid_ > 0 && kill(pid_, SIGKILL) == 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

} // namespace

// A hung viewer is known by its socket file and, where it is known, its process: once that
// process has ended, or another socket has taken the path, the socket there is tried again.
TEST(HungViewers, HoldTheirSocketWhileTheirProcessRuns)
{
    const testsupport::TemporaryFolder folder("hung-viewers");
    const std::string path = folder.at("main.sock");
    const platform::SeqPacketListener listener(path);
    const auto file = platform::socketFileAt(path);
    ASSERT_TRUE(file);
    WaitingProcess viewer;
    ASSERT_GT(viewer.pid(), 0);

    trace::HungViewers hung;
    EXPECT_FALSE(hung.holdsSocketAt(path));
    hung.remember(file.value(), viewer.pid());
    EXPECT_TRUE(hung.holdsSocketAt(path));
    viewer.end();
    EXPECT_FALSE(hung.holdsSocketAt(path)) << "its process has ended";

    hung.remember(file.value(), 0);
    EXPECT_TRUE(hung.holdsSocketAt(path)) << "process not known";
    // Made while the first still exists, so that the two cannot share an inode.
    const platform::SeqPacketListener other(folder.at("other.sock"));
    ASSERT_EQ(rename(other.path().c_str(), path.c_str()), 0);
    EXPECT_FALSE(hung.holdsSocketAt(path)) << "another socket at the path";
    hung.remember(platform::socketFileAt(path).value(), 0);
    hung.forget();
    EXPECT_FALSE(hung.holdsSocketAt(path));
}
