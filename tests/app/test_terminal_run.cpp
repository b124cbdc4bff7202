#include "conversion/JournalLock.h"
#include "tests/support/ConversionCases.h"
#include "tests/support/Folder.h"
#include "tests/support/ProgramProcess.h"
#include "tests/trace/TraceTestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <pty.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testsupport::ProgramProcess;

namespace {

// The program as a user runs it from a terminal, with no display at all: a copy of its own in a
// private folder, so that its settings file and journal lie there and nowhere else.
class TerminalRun : public TraceEnvironment {
protected:
    static void SetUpTestSuite()
    {
        programFolder = new testsupport::TemporaryFolder("terminal-program");
        fs::copy_file(LETTRIX2000_PATH, program());
    }
    static void TearDownTestSuite()
    {
        delete programFolder;
        programFolder = nullptr;
    }
    void TearDown() override { fs::remove(journal()); }

    static std::string program() { return programFolder->at("lettrix2000"); }
    static std::string journal() { return programFolder->at("lettrix2000.undo"); }

    // A window, or a platform plugin loaded for nothing, would fail on this.
    static inline const Names withoutDisplay = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=no-such-platform"};
    static constexpr std::chrono::seconds runLimit{60};

    static Names programWith(const Names& arguments)
    {
        Names words{program()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    }

    struct Ended {
        int status;
        std::string out;
        std::string err;
    };
    static Ended run(const Names& arguments, const std::string& workingFolder = "/")
    {
        ProgramProcess started(programWith(arguments), workingFolder, withoutDisplay, {true});
        const int status = started.waitForExit(runLimit);
        return {status, started.output(), started.errorOutput()};
    }

    void add(const Names& names) const
    {
        testsupport::writeFilesHoldingTheirNames(folder.path(), names);
    }
    Names onDisk() const { return testsupport::namesIn(folder.path()); }

    static inline testsupport::TemporaryFolder* programFolder = nullptr;
    const testsupport::TemporaryFolder folder{"terminal-run"};
};

// A dry run's records with --null: the old name, the new one, and the reason where it would
// keep its name.
struct Record {
    std::string oldName;
    std::string newName;
    std::string reason;
};

std::vector<Record> records(const std::string& output)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t end; (end = output.find('\0', from)) != std::string::npos; from = end + 1)
        fields.push_back(output.substr(from, end - from));
    EXPECT_EQ(from, output.size()) << "the last field is not NUL-terminated";
    EXPECT_EQ(fields.size() % 3, 0U);
    std::vector<Record> result;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        result.push_back({fields[i], fields[i + 1], fields[i + 2]});
    return result;
}

class TerminalCases : public TerminalRun,
                      public testing::WithParamInterface<testsupport::CaseRow> {};

// The dry run foretells the run exactly, the run renames as the window's does and replaces
// nothing, and the undo takes it back; each says by its status whether every file is as asked.
TEST_P(TerminalCases, DryRunForetellsTheRunAndUndoTakesItBack)
{
    const testsupport::CaseRow& row = GetParam();
    add(row.listed);
    const auto contents = testsupport::contentsBelow(folder.path());
    const std::string mode = row.lower ? "--lowercase" : "--uppercase";
    const int asAsked = row.failures.empty() ? 0 : 1;

    const Ended dry = run({mode, "--dry-run", "--null", folder.path()});
    EXPECT_EQ(dry.status, asAsked) << dry.err;
    Names sortedListed = row.listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    EXPECT_EQ(onDisk(), sortedListed);
    EXPECT_FALSE(fs::exists(journal()));
    std::set<std::string> foretold(row.listed.begin(), row.listed.end());
    std::set<std::string> keptByDryRun;
    for (const Record& record : records(dry.out)) {
        if (!record.reason.empty()) {
            keptByDryRun.insert(record.oldName);
            continue;
        }
        EXPECT_EQ(foretold.erase(record.oldName), 1U) << record.oldName;
        foretold.insert(record.newName);
    }
    EXPECT_EQ(Names(foretold.begin(), foretold.end()), row.after);

    const Ended renamed = run({mode, folder.path()});
    EXPECT_EQ(renamed.status, asAsked) << renamed.err;
    EXPECT_EQ(onDisk(), row.after);
    EXPECT_EQ(testsupport::contentsBelow(folder.path()), contents);
    for (const std::string& name : keptByDryRun)
        EXPECT_NE(renamed.out.find("\n" + name + ": "), std::string::npos) << renamed.out;
    if (!row.failures.empty()) {
        EXPECT_NE(renamed.out.find(row.failures.substr(row.failures.find('\n') + 1)),
                  std::string::npos)
            << renamed.out;
    }

    run({"--undo"});
    EXPECT_EQ(onDisk(), sortedListed);
    EXPECT_EQ(testsupport::contentsBelow(folder.path()), contents);
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalCases, testing::ValuesIn(testsupport::conversionCases()));

// The files the list would show, in its order: not the hidden ones, not folders, FIFOs or links
// that lead nowhere; a link to a file is renamed itself. FOLDER is read against the working
// directory, and a name is one line whatever it holds.
TEST_F(TerminalRun, ListsTheFilesTheListShowsInItsOrder)
{
    add({"b.txt", "C.TXT", "A.txt", ".Hidden.TXT", "Two\nLines.TXT"});
    folder.makeFolder("Sub");
    ASSERT_EQ(mkfifo(folder.at("Pipe.TXT").c_str(), 0600), 0);
    fs::create_symlink("A.txt", folder.at("Link.TXT"));
    fs::create_symlink("nowhere", folder.at("Dead.TXT"));
    const Ended dry = run({"--lowercase", "--dry-run", fs::path(folder.path()).filename().string()},
                          fs::path(folder.path()).parent_path());
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "A.txt -> a.txt\nC.TXT -> c.txt\nLink.TXT -> link.txt\n"
                       "Two\\nLines.TXT -> two\\nlines.txt\n");
    EXPECT_NE(dry.err.find("Would rename 4 of 5 files in " + folder.path() + " to lowercase."),
              std::string::npos)
        << dry.err;

    const Ended renamed = run({"--lowercase", folder.path()});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "Renamed 4 of 5 files in " + folder.path() + " to lowercase.\n");
    EXPECT_EQ(onDisk(), (Names{".Hidden.TXT", "Dead.TXT", "Pipe.TXT", "Sub", "a.txt", "b.txt",
                               "c.txt", "link.txt", "two\nlines.txt"}));
    // The window's journal: beside the settings file of the program that ran.
    EXPECT_TRUE(fs::exists(journal()));
}

TEST_F(TerminalRun, ExitStatusesTellAsAskedKeptRefusedAndUsage)
{
    add({"A.TXT", "a.txt", "b.txt"});
    struct Row {
        Names arguments;
        int status;
        std::string says;
    };
    const Row rows[] = {
        {{"--uppercase", "--dry-run", folder.at("b.txt")}, 1, "not a folder"},
        {{"--lowercase", folder.at("missing")}, 1, "not a folder"},
        {{"--undo"}, 1, "There is no run to take back."},
        {{"--lowercase"}, 2, "--lowercase needs a FOLDER"},
        {{"--lowercase", "--uppercase", folder.path()}, 2, "one of"},
        {{"--lowercase", "--shout", folder.path()}, 2, "unknown option --shout"},
        {{"--dry-run", folder.path()}, 2, "go with"},
        {{"--lowercase", "--null", folder.path()}, 2, "--null goes with --dry-run"},
        {{"--lowercase", "--dry-run", folder.path()}, 1, "A.TXT: a file named a.txt already"},
        {{"--uppercase", "--dry-run", folder.path()}, 1, "a.txt: a file named A.TXT already"},
        {{"--lowercase", "--dry-run",
          folder.at("../" + fs::path(folder.path()).filename().string())},
         1,
         "A.TXT: a file named a.txt already"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        const Ended ended = run(row.arguments);
        EXPECT_EQ(ended.status, row.status);
        EXPECT_NE((ended.out + ended.err).find(row.says), std::string::npos)
            << ended.out << ended.err;
    }
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "a.txt", "b.txt"}));
    fs::remove(folder.at("A.TXT"));
    EXPECT_EQ(run({"--uppercase", folder.path()}).status, 0);
    EXPECT_EQ(run({"--undo", "--dry-run"}).status, 0);
    EXPECT_EQ(run({"--undo"}).status, 0);
    EXPECT_EQ(onDisk(), (Names{"a.txt", "b.txt"}));
}

TEST_F(TerminalRun, AFolderThatCannotBeReadRenamesNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    add({"A.TXT"});
    ASSERT_EQ(chmod(folder.path().c_str(), 0300), 0);
    const Ended ended = run({"--lowercase", folder.path()});
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("cannot be read: permission denied"), std::string::npos) << ended.err;
    EXPECT_EQ(onDisk(), Names{"A.TXT"});
    // A folder that can be read but not written: the dry run tells what the run then does.
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    const Ended dry = run({"--lowercase", "--dry-run", folder.path()});
    const Ended renamed = run({"--lowercase", folder.path()});
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out, "A.TXT: permission denied\n");
    EXPECT_EQ(renamed.status, 1);
    EXPECT_NE(renamed.out.find("\nA.TXT: permission denied\n"), std::string::npos) << renamed.out;
}

// A viewer that cannot be started ends the run before its first rename, as it ends the window's.
TEST_F(TerminalRun, ARunThatEndsOnATraceErrorSaysSo)
{
    add({"A.TXT"});
    setExePath(folder.at("no-such-viewer"));
    const Ended ended = run({"--lowercase", folder.path()});
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("Viewer could not be started"), std::string::npos) << ended.err;
    EXPECT_EQ(ended.out, "Stopped. Renamed 0 of 1 file in " + folder.path() + " to lowercase.\n");
    EXPECT_EQ(onDisk(), Names{"A.TXT"});
}

// One journal and one lock with the window: while a run holds the lock, a run, an undo and a
// dry run from a terminal rename nothing and say why.
TEST_F(TerminalRun, WhileAnotherRunGoesNothingIsRenamed)
{
    add({"A.TXT"});
    ASSERT_EQ(run({"--lowercase", folder.path()}).status, 0);
    {
        const conversion::JournalLock windowsRun(journal());
        ASSERT_FALSE(windowsRun.heldElsewhere());
        for (const Names& arguments : {Names{"--uppercase", folder.path()}, Names{"--undo"},
                                       Names{"--uppercase", "--dry-run", folder.path()}}) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            const Ended ended = run(arguments);
            EXPECT_EQ(ended.status, 1);
            EXPECT_NE(ended.err.find("another run is going"), std::string::npos) << ended.err;
        }
    }
    EXPECT_EQ(onDisk(), Names{"a.txt"});
    EXPECT_EQ(run({"--undo"}).status, 0);
    EXPECT_EQ(onDisk(), Names{"A.TXT"});
}

// FOLDER tells an undo where the run's folder has gone.
TEST_F(TerminalRun, AnUndoIsToldWhereTheFolderIsNow)
{
    add({"A.TXT"});
    ASSERT_EQ(run({"--lowercase", folder.path()}).status, 0);
    const testsupport::TemporaryFolder elsewhere("terminal-moved");
    const std::string moved = elsewhere.at("Moved");
    fs::rename(folder.path(), moved);
    const Ended lost = run({"--undo"});
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("cannot be taken back"), std::string::npos) << lost.err;
    EXPECT_EQ(run({"--undo", "--dry-run", moved}).out, "a.txt -> A.TXT\n");
    const Ended found = run({"--undo", moved});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "Took back 1 of 1 rename in " + moved + ".\n");
    EXPECT_EQ(testsupport::namesIn(moved), Names{"A.TXT"});
    fs::rename(moved, folder.path());
}

// The bar goes to a terminal only, and the summary comes after it on a clean line.
TEST_F(TerminalRun, AProgressBarOnATerminalOnly)
{
    add({"A.TXT", "B.TXT"});
    const Ended toFile = run({"--lowercase", folder.path()});
    EXPECT_EQ(toFile.err, "");
    int terminal = -1;
    int side = -1;
    ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    ProgramProcess started(programWith({"--uppercase", folder.path()}), "/", withoutDisplay,
                           {false, side});
    close(side);
    EXPECT_EQ(started.waitForExit(runLimit), 0);
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    EXPECT_NE(shown.find("0 of 2 files"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
}

// A stop signal ends the run after the file in hand, which here waits for a viewer that never
// answers: that file is renamed, no other, and the journal holds the run.
TEST_F(TerminalRun, StopSignalsEndTheRunAfterTheFileInHand)
{
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        add({"A.TXT", "B.TXT", "C.TXT"});
        {
            const FakeViewer viewer(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
            ASSERT_TRUE(viewer.listening());
            ProgramProcess started(programWith({"--lowercase", folder.path()}), "/", withoutDisplay,
                                   {true});
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (viewer.recordsRead() == 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(viewer.recordsRead(), 1);
            started.signal(signal);
            EXPECT_EQ(started.waitForExit(runLimit), status) << started.errorOutput();
            EXPECT_EQ(onDisk(), (Names{"B.TXT", "C.TXT", "a.txt"}));
            EXPECT_NE(started.output().find("Stopped. Renamed 1 of 3 files"), std::string::npos)
                << started.output();
            EXPECT_TRUE(fs::exists(journal()));
        }
        EXPECT_EQ(run({"--undo"}).status, 0);
        for (const std::string& name : onDisk())
            fs::remove(folder.at(name));
    }
}

} // namespace
