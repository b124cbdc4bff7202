#pragma once

#include "platform/system/UnixSocket.h"
#include "tests/support/Folder.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A private runtime folder and config files of the test's own, through the environment. The
// processes that a test starts, and the viewers that its client starts in sessions of their own,
// end with the test.
class TraceEnvironment : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string socketFolder() const { return root_.at("run/trace-viewer"); }
    std::string mainSocket() const { return socketFolder() + "/main.sock"; }
    std::string satelliteSocket() const { return socketFolder() + "/satellite.sock"; }
    std::string path(const std::string& name) const { return root_.at(name); }
    void writeUserConfig(const std::string& text) const;
    void writeSystemConfig(const std::string& text) const;
    void setExePath(const std::string& commandLine) const;

private:
    const testsupport::TemporaryFolder root_{"trace-test"};
};

// A trace-viewer process whose standard output and error the test reads.
class ViewerProcess {
public:
    // Starts the viewer and waits until its socket accepts.
    ViewerProcess(const std::vector<std::string>& arguments, const std::string& socketPath);
    // Starts the viewer and does not wait. Its standard error may go where its output goes.
    enum class Errors { Apart, WithOutput };
    explicit ViewerProcess(const std::vector<std::string>& arguments,
                           Errors errors = Errors::Apart);
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;
    ~ViewerProcess();

    bool started() const { return started_; }
    // The next line of standard output, or nothing within the time.
    std::optional<std::string>
    nextLine(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Standard error up to now, waiting a moment for what may still come.
    std::string errorOutput(std::chrono::milliseconds wait = std::chrono::milliseconds(200));
    // Ends the viewer with SIGTERM; its exit status (-1 where it had ended before).
    int stop();
    // Waits for the viewer to end by itself; its exit status, or -1 when it did not.
    int waitForExit(std::chrono::milliseconds timeout);
    // Stops reading its standard output, as a consumer that has gone.
    void closeOutput();
    // Sends a signal to the viewer, where it still runs.
    void signal(int number) const;
    pid_t pid() const { return pid_; }

private:
    // Appends what standard error has gained since; false where it had gained nothing.
    bool readNewErrors();

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int exitStatus_ = -1;
    bool started_ = false;
    std::string outBuffer_;
    std::string errBuffer_;
};

// A listener of this user's at a socket path, creating its folder, that takes connections as a
// hung or broken viewer would; on a thread of its own until it is destroyed.
class FakeViewer {
public:
    enum class Behaviour {
        NeverAccepts,      // connections wait in the backlog, records unread
        ReadsNeverAnswers, // accepts and reads every record, keeps the connection, never answers
        HangsUpAtOnce,     // accepts and closes the connection before reading anything
        // answers two records, the second once its socket file is gone, so that the sender's
        // next line finds no viewer
        AnswersTwoThenLeaves,
    };
    FakeViewer(const std::string& path, Behaviour behaviour);
    FakeViewer(const FakeViewer&) = delete;
    FakeViewer& operator=(const FakeViewer&) = delete;
    ~FakeViewer();

    bool listening() const { return listener_ >= 0; }
    int recordsRead() const { return recordsRead_; }
    int connectionsAccepted() const { return connectionsAccepted_; }
    // When the client last closed a connection that was accepted: the end of its wait.
    std::chrono::steady_clock::time_point lastHangUp() const
    {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(lastHangUp_.load()));
    }

private:
    void serve();

    std::string path_;
    Behaviour behaviour_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> recordsRead_{0};
    std::atomic<int> connectionsAccepted_{0};
    std::atomic<std::chrono::steady_clock::rep> lastHangUp_{0};
    std::thread thread_;
};

// True while SIGPIPE has its default action, which would end the process at a send to a viewer
// that has gone: the tests that make one show that the client itself guards against it.
bool sigpipeEndsTheProcess();

// The viewer binary under test.
std::string viewerPath();

// A connection to a socket with no check at all of the listener, as any sender could make it.
platform::FileDescriptor connectRaw(const std::string& path);

// Ends the process that listens on a socket (a viewer the client started).
void stopListener(const std::string& socketPath);

// The text field of a print-mode line: time, application, text separated by tabs.
struct PrintedRecord {
    std::string application;
    std::string text;
};
std::optional<PrintedRecord> parsePrinted(const std::string& line);

// Runs in a child process as user and group nobody (65534), keeping access to this user's
// private folders; the child's exit code comes back. Skips where the machine does not allow it.
int runAsOtherUser(const std::function<int()>& body);
bool canSwitchUser();
