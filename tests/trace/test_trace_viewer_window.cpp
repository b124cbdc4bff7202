/*
 * Drives a trace viewer from the arriving record to the table on screen or the printed line, with
 * real windows, sockets and pipes. A record that the server takes is handed to a callback, which
 * appends it to the model; the model stores it at once and shows it to the views in a later batch.
 * Tests therefore either let events run until the rows appear or call showStored to have them now.
 * Senders that block for an answer run on a thread of their own, because the test's thread must
 * keep handling events meanwhile. Clock, text, option and settings checks call their functions
 * directly and compare the results with expected values.
 */
#include "platform/system/UnixSocket.h"
#include "tests/support/Folder.h"
#include "tests/support/ShownNames.h"
#include "trace/viewer/PrintOutput.h"
#include "trace/viewer/RecordText.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/TraceServer.h"
#include "trace/viewer/TraceViewerWindow.h"
#include "trace/viewer/ViewerClock.h"
#include "trace/viewer/ViewerOptions.h"
#include "trace/viewer/ViewerSettings.h"

#include <QAbstractItemModelTester>
#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Fills in only the name and the text; a record's time is passed to append or printLine
// separately.
trace::TraceRecord record(std::string app, std::string text)
{
    trace::TraceRecord r;
    r.appName = std::move(app);
    r.messageText = std::move(text);
    return r;
}

// Milliseconds since midnight: at(13, 4, 5, 678) gives 47,045,678. The sum is done in int, which
// has ample room for the last millisecond of a day, 86,399,999.
constexpr std::int64_t at(int hours, int minutes, int seconds, int msecs)
{
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + msecs;
}

TEST(TraceRecordModelTest, RowsReachTheViewsInOneBatchWithTimeApplicationAndText)
{
    trace::TraceRecordModel model;
    // The spy has to be connected before the first append, or it could miss a batch and the count
    // of one would prove nothing.
    const QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(record("lettrix2000", "/tmp/A.TXT"), at(13, 4, 5, 678));
    model.append(record("other", "two\nlines"), at(13, 4, 5, 679));
    model.append(record("lettrix2000", ""), at(13, 4, 5, 680));
    // Stored at once, shown with the batch.
    EXPECT_EQ(model.storedCount(), 3u);
    EXPECT_EQ(model.rowCount(), 0);
    // The batch needs the event loop, which qWaitFor runs; a plain sleep would leave the rows
    // unseen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 3; }, 1000));
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(0, trace::TraceRecordModel::TimeColumn).data().toString(),
              "13:04:05.678");
    EXPECT_EQ(model.index(0, trace::TraceRecordModel::ApplicationColumn).data().toString(),
              "lettrix2000");
    EXPECT_EQ(model.index(0, trace::TraceRecordModel::TextColumn).data().toString(), "/tmp/A.TXT");
    EXPECT_EQ(model.index(1, trace::TraceRecordModel::ApplicationColumn).data().toString(),
              "other");
    // The line break comes out as a backslash and an n, so that one record stays one row.
    EXPECT_EQ(model.index(1, trace::TraceRecordModel::TextColumn).data().toString(), "two\\nlines");
    EXPECT_EQ(model.index(2, trace::TraceRecordModel::ApplicationColumn).data().toString(),
              "lettrix2000");
    EXPECT_EQ(model.index(2, trace::TraceRecordModel::TextColumn).data().toString(), "");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Text");
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());
    // Nothing new, no batch.
    model.showStored();
    EXPECT_EQ(inserted.count(), 1);
}

// Reads what the views can see: rowCount leaves out rows that are stored but not yet shown, so
// call showStored first.
std::vector<std::string> columnOf(const trace::TraceRecordModel& model, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.index(row, column).data().toString().toStdString());
    return texts;
}

// Rows beyond the history go, shown ones and ones no view has seen yet alike, and an
// application's name goes with its last row, so that a new one may take its place.
TEST(TraceRecordModelTest, KeepsTheLastRowsOfItsHistory)
{
    trace::TraceRecordModel model(3);
    // Checks the model's signals and indexes at each change and aborts the test on a breach, which
    // matters here because rows are removed at the front while others are added at the end.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QSignalSpy dropped(&model, &trace::TraceRecordModel::oldRowsDropped);
    model.append(record("first", "1"), 0);
    model.append(record("other", "2"), 0);
    model.showStored();
    EXPECT_EQ(dropped.count(), 0);
    // Six records in a history of three: "1" and "2" had been shown and "3" never was, yet all
    // three count as dropped.
    for (const char* text : {"3", "4", "5", "6"})
        model.append(record(std::string("app") + text, text), 0);
    model.showStored();
    EXPECT_EQ(columnOf(model, trace::TraceRecordModel::TextColumn),
              (std::vector<std::string>{"4", "5", "6"}));
    EXPECT_EQ(columnOf(model, trace::TraceRecordModel::ApplicationColumn),
              (std::vector<std::string>{"app4", "app5", "app6"}));
    EXPECT_EQ(model.storedCount(), 3u);
    EXPECT_EQ(model.droppedCount(), 3u);
    // The signal comes once for the whole batch, not once for each row that went.
    EXPECT_EQ(dropped.count(), 1);
    // More at once than the history holds, none of them seen before.
    for (int i = 7; i <= 12; ++i)
        model.append(record(i % 2 ? "odd" : "first", std::to_string(i)), 0);
    model.showStored();
    EXPECT_EQ(columnOf(model, trace::TraceRecordModel::TextColumn),
              (std::vector<std::string>{"10", "11", "12"}));
    EXPECT_EQ(columnOf(model, trace::TraceRecordModel::ApplicationColumn),
              (std::vector<std::string>{"first", "odd", "first"}));
    EXPECT_EQ(model.droppedCount(), 9u);
}

TEST(TraceViewerWindowTest, TitleAndListOfTheModel)
{
    trace::TraceRecordModel model;
    trace::TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    EXPECT_EQ(window.windowTitle(), "Trace Viewer (32-bit)");
    auto* list = window.findChild<QTableView*>(QStringLiteral("records"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model(), &model);
}

TEST(TraceViewerWindowTest, FollowsTheNewestRowsUntilScrolledAwayFromThem)
{
    trace::TraceRecordModel model;
    trace::TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    window.show();
    // The table has a usable scroll range only once the window is laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.findChild<QTableView*>(QStringLiteral("records"))->verticalScrollBar();
    // Calling showStored makes each call one batch that is visible on return, so the scroll bar
    // can be checked without waiting.
    const auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i)
            model.append(record("app", "line"), 0);
        model.showStored();
    };
    addRows(200);
    // Without this the next check could pass with nothing to scroll, as value and maximum would
    // both be 0.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    addRows(50);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Any place but the end means the user is reading; new rows must then leave the bar where it
    // is.
    bar->setValue(10);
    addRows(50);
    EXPECT_EQ(bar->value(), 10);
    // Going back to the end by hand is enough to start following again.
    bar->setValue(bar->maximum());
    addRows(50);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Past the history, the rows the user scrolled to stay in sight while the oldest go, and a line
// above the list tells that older ones were dropped.
TEST(TraceViewerWindowTest, ShowsThatOldRowsWereDroppedAndKeepsThePlace)
{
    trace::TraceRecordModel model(300);
    trace::TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QTableView*>(QStringLiteral("records"));
    auto* notice = window.findChild<QLabel*>(QStringLiteral("droppedNotice"));
    ASSERT_NE(notice, nullptr);
    // Counts on across calls, so each record's text is its number since the start and still names
    // it after its row number has shifted.
    int next = 0;
    const auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i)
            model.append(record("app", std::to_string(next++)), 0);
        model.showStored();
    };
    // Identifies the top row by its text, since the row number of a record changes when older ones
    // are dropped.
    const auto topText = [&] {
        return model.index(list->rowAt(0), trace::TraceRecordModel::TextColumn).data().toString();
    };
    addRows(250);
    EXPECT_FALSE(notice->isVisible());
    list->scrollTo(model.index(100, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topText(), "100");
    // 350 records in a history of 300 drop the first 50. Record 100 moves from row 100 to row 50,
    // so the view has to scroll back by 50 rows to keep it on top.
    addRows(100);
    EXPECT_EQ(topText(), "100");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("50 older lines dropped")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("last 300")) << notice->text().toStdString();
    // Following the newest rows, it goes on following them.
    list->scrollToBottom();
    addRows(100);
    QScrollBar* bar = list->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // 450 records were added in all, numbered from 0, so the newest is 449 although the model
    // still holds only 300 rows.
    EXPECT_EQ(model.index(model.rowCount() - 1, trace::TraceRecordModel::TextColumn).data(), "449");
}

// A sender's 32-bit tick and the time of day expected for it.
struct ClockCase {
    std::uint32_t tick;
    const char* shown;
};

// Started at tick 0xFFFFFF00 at 23:59:59.900: the counter wraps soon after, the day too. Each
// record arrives at tick 0x1'0000'0200, after the last of them was sent.
TEST(ViewerClockTest, CountsOnFromTheStartByTheSendersTicks)
{
    const trace::ViewerClock clock(0xFFFFFF00u, at(23, 59, 59, 900));
    // The arrival tick has 64 bits and lies 768 ms after the start. It tells which round of the
    // 32-bit counter a sender's tick belongs to.
    const std::uint64_t arrivedAt = 0x1'0000'0200u;
    // Tick 0xFFFFFF63 is 99 ms after the start and still in the old day; one tick later it is
    // midnight. Tick 0x100 comes after the wrap, 512 ms from the start: .900 plus .512 is 1.412 s,
    // which shows as 00:00:00.412. Tick 0xFFFFFE9C lies 100 ms before the start.
    const ClockCase cases[] =
        {
            {0xFFFFFF00u, "23:59:59.900"}, {0xFFFFFF63u, "23:59:59.999"},
            {0xFFFFFF64u, "00:00:00.000"}, {0x00000100u, "00:00:00.412"},
            {0xFFFFFE9Cu, "23:59:59.800"}, // sent before the viewer started
        };
    for (const auto& c : cases)
        EXPECT_EQ(trace::timeOfDayText(clock.sentAt(c.tick, arrivedAt)), c.shown)
            << std::hex << c.tick;
    // A time before the first midnight is negative and must still show as a time of day, here one
    // whole day back.
    EXPECT_EQ(trace::timeOfDayText(at(1, 2, 3, 4) - 24 * 3600 * 1000), "01:02:03.004");
}

// A viewer left open for weeks: the counter has wrapped since it started, and a signed
// difference from the start alone would put the record's time 49.7 days off.
TEST(ViewerClockTest, KeepsTheTimeAfterTheViewerHasRunForWeeks)
{
    const std::uint64_t start = 1000;
    // That is 3,456,000,000 ms, more than 2^31, so a signed 32-bit difference from the start would
    // come out negative.
    const std::uint64_t fortyDays = 40ull * 24 * 3600 * 1000;
    const trace::ViewerClock clock(start, at(8, 0, 0, 0));
    const auto sent = static_cast<std::uint32_t>(start + fortyDays + 1234);
    // The record arrives 6 ms after it was sent, so counting back from the arrival gives a small
    // difference however long the viewer has run. The 40 whole days drop out of the text, leaving
    // 1.234 s after eight.
    EXPECT_EQ(trace::timeOfDayText(clock.sentAt(sent, start + fortyDays + 1240)), "08:00:01.234");
}

// A record whose text would break its row or the printed line, or steer the terminal.
TEST(RecordTextTest, RowsAndPrintedLinesShowNamesAsTheWindowDoes)
{
    // Tabs separate the three fields of a printed line, so a tab within a name is written as a
    // backslash and a t.
    EXPECT_EQ(trace::printLine(record("app\t", "x"), at(1, 2, 3, 4)), "01:02:03.004\tapp\\t\tx");
    trace::TraceRecordModel model;
    const auto names = testsupport::namesThatCouldBreakText();
    for (const testsupport::ShownNameRow& row : names) {
        SCOPED_TRACE(row.shown.toStdString());
        const auto path = "/tmp/" + row.name;
        model.append(record(row.name, path), at(1, 2, 3, 4));
        EXPECT_EQ(trace::printLine(record(row.name, path), at(1, 2, 3, 4)),
                  "01:02:03.004\t" + row.shown.toStdString() + "\t/tmp/" + row.shown.toStdString());
    }
    // Rows keep the order of the appends, which lets the loop below match row i with name i.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == int(names.size()); }, 1000));
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString shown = names[std::size_t(i)].shown;
        EXPECT_EQ(model.index(i, trace::TraceRecordModel::ApplicationColumn).data().toString(),
                  shown);
        EXPECT_EQ(model.index(i, trace::TraceRecordModel::TextColumn).data().toString(),
                  QStringLiteral("/tmp/") + shown);
    }
}

TEST(ViewerOptionsTest, HistoryLinesAsAnOptionAndAsASetting)
{
    // Both spellings are taken, the value as the next argument or after an equals sign. The range
    // runs from 1 to 2147483647; zero, a negative number, a leading blank and a missing value are
    // refused.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::size_t> history; // nothing: refused
    } options[] = {
        {{"--history-lines", "5"}, 5},   {{"--history-lines=2147483647"}, 2147483647},
        {{"--history-lines", "0"}, {}},  {{"--history-lines"}, {}},
        {{"--history-lines=-1"}, {}},    {{"--history-lines", "2147483648"}, {}},
        {{"--history-lines", " 5"}, {}}, {{"--history-lines5"}, {}},
    };
    for (const auto& c : options) {
        const auto parsed = trace::parseViewerOptions(c.arguments);
        // A refused command line has no options to read, so it is compared as an empty history.
        EXPECT_EQ(parsed ? parsed->history : std::nullopt, c.history) << c.arguments.back();
    }
    // No arguments at all are accepted, and the history stays unset.
    EXPECT_FALSE(trace::parseViewerOptions({})->history);

    const testsupport::TemporaryFolder temp{"viewer-settings"};
    const std::string file = temp.at("trace-viewer.ini");
    // The file does not exist yet, which gives the default history.
    EXPECT_EQ(trace::readHistorySetting(file).rows, trace::TraceRecordModel::kDefaultHistory);
    // An empty value counts as not set and gives the default without a complaint. A value that is
    // no usable number gives the default too, but with a problem text. Blanks around the number
    // are allowed here, unlike in the option.
    const struct {
        const char* value;
        std::size_t rows;
        bool problem;
    } settings[] = {{"250", 250, false},
                    {" 7 ", 7, false},
                    {"", trace::TraceRecordModel::kDefaultHistory, false},
                    {"0", trace::TraceRecordModel::kDefaultHistory, true},
                    {"many", trace::TraceRecordModel::kDefaultHistory, true}};
    for (const auto& c : settings) {
        testsupport::writeFile(file, std::string("[Window]\r\nHistoryLines=") + c.value + "\r\n");
        const auto setting = trace::readHistorySetting(file);
        EXPECT_EQ(setting.rows, c.rows) << c.value;
        EXPECT_EQ(!setting.problem.empty(), c.problem) << c.value << ": " << setting.problem;
    }
}

// Options can be combined, their case matters, and an argument that is not an option refuses the
// whole command line.
TEST(ViewerOptionsTest, KnownOptionsOnly)
{
    const auto both = trace::parseViewerOptions({"--print", "--satellite"});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->print && both->satellite && !both->help);
    const auto none = trace::parseViewerOptions({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->print || none->satellite);
    EXPECT_TRUE(trace::parseViewerOptions({"-h"})->help);
    EXPECT_TRUE(trace::parseViewerOptions({"--version"})->version);
    EXPECT_FALSE(trace::parseViewerOptions({"--print", "extra"}));
    EXPECT_FALSE(trace::parseViewerOptions({"--Print"}));
}

// A sender on a thread of its own, each record on a connection of its own as the client sends
// it, while the window lists them; every answer it gets is counted.
TEST(TraceViewerWindowTest, ListsEveryRecordOfAStreamInOrder)
{
    constexpr int kRecords = 100'000;
    const testsupport::TemporaryFolder temp{"viewer-stream"};
    const std::string socketPath = temp.at("main.sock");
    platform::SeqPacketListener listener(socketPath);
    // Declared before the server and the window, so it is destroyed after both: the server's
    // callback appends to it and the window shows it.
    trace::TraceRecordModel model;
    trace::TraceServer server(listener.fd(), [&](const trace::TraceRecord& r) {
        // The tick stands in for the time of day, which this test does not look at.
        model.append(r, r.tickCount);
        return true;
    });
    trace::TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    window.show();

    QEventLoop loop;
    // These two are shared between the threads: the sender counts answers, and the timer on the
    // test's thread tells it to stop.
    std::atomic<int> answered{0};
    std::atomic<bool> givenUp{false};
    std::thread sender([&] {
        for (std::uint32_t i = 0; i < kRecords && !givenUp; ++i) {
            // Made anew for each record, so the ten seconds limit one exchange and not the whole
            // stream.
            const platform::SocketWait wait{
                std::chrono::steady_clock::now() + std::chrono::seconds(10), {}};
            const auto connection = platform::connectOwnSeqPacket(socketPath, wait);
            if (connection && platform::sendAndAwaitAnswer(
                                  connection->fd.get(),
                                  trace::encodeTraceLine(i, "app", std::to_string(i)), wait))
                ++answered;
        }
        // Queued, so that quit runs on the loop's own thread and waits for exec if the sender
        // finishes first; a quit before exec would have no effect.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Keeps a stalled stream from hanging the test: it stops the sender after the record in hand
    // and leaves the loop.
    QTimer::singleShot(std::chrono::minutes(2), &loop, [&] {
        givenUp = true;
        loop.quit();
    });
    loop.exec();
    // A sender given up on ends within one answer's time limit.
    sender.join();
    EXPECT_EQ(answered, kRecords);
    // Every answered record is stored; the batch shows the rest.
    EXPECT_EQ(model.storedCount(), static_cast<std::size_t>(kRecords));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == kRecords; }, 1000));
    // A plain comparison that stops at the first wrong row, rather than 100,000 separate checks
    // that could each report a failure.
    for (int row = 0; row < kRecords; ++row)
        if (model.index(row, trace::TraceRecordModel::TextColumn).data().toString().toInt() != row)
            FAIL() << "row " << row << " holds "
                   << model.index(row, trace::TraceRecordModel::TextColumn)
                          .data()
                          .toString()
                          .toStdString();
}

// An idle connection goes after the limit; one in use is served meanwhile.
TEST(TraceServerTest, ClosesConnectionsThatSendNothingForTheIdleLimit)
{
    const testsupport::TemporaryFolder temp{"viewer-idle"};
    const std::string socketPath = temp.at("main.sock");
    platform::SeqPacketListener listener(socketPath);
    // The callback returns true for each record it counts, so the sender gets its answer.
    int taken = 0;
    trace::TraceServer server(
        listener.fd(), [&](const trace::TraceRecord&) { return ++taken > 0; }, nullptr,
        std::chrono::milliseconds(300));
    // One deadline for the whole test, so the wait for the idle connection to close uses up part
    // of it.
    const platform::SocketWait wait{std::chrono::steady_clock::now() + std::chrono::seconds(10),
                                    {}};
    auto idle = platform::connectOwnSeqPacket(socketPath, wait);
    ASSERT_TRUE(idle);
    const auto closedByTheViewer = [&] {
        std::uint8_t byte = 0;
        // recv gives 0 once the other side has closed and -1 while the connection is open and
        // silent. It must not block, because qWaitFor calls this between rounds of event handling.
        return recv(idle->fd.get(), &byte, 1, MSG_DONTWAIT) == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(closedByTheViewer, 5000)) << "an idle connection is kept";
    // The same connection, had it sent a record, is answered.
    auto used = platform::connectOwnSeqPacket(socketPath, wait);
    ASSERT_TRUE(used);
    // Sending blocks until the answer comes, so it cannot be done on the thread that handles the
    // events below.
    std::thread sender([&] {
        EXPECT_TRUE(platform::sendAndAwaitAnswer(used->fd.get(),
                                                 trace::encodeTraceLine(1, "app", "x"), wait));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1; }, 5000));
    sender.join();
}

TEST(PrintOutputTest, DropsWhatDoesNotFitCountsItAndSaysSoWhenTheOutputMoves)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const platform::FileDescriptor readEnd(pipeEnds[0]);
    const platform::FileDescriptor writeEnd(pipeEnds[1]);
    // A consumer that has stopped: the pipe is full before the first line.
    fcntl(readEnd.get(), F_SETPIPE_SZ, 4096);
    fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
    fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
    std::string filler;
    // Byte by byte until the pipe takes no more; the write end must not block here or the loop
    // would never end. The filler remembers what has to be read before the first line.
    while (write(writeEnd.get(), "-", 1) == 1)
        filler += '-';
    // Back to blocking mode, as a consumer's pipe usually is: print must still return at once,
    // without setting the flag on the description that other processes may share.
    fcntl(writeEnd.get(), F_SETFL, 0);
    trace::PrintOutput output(writeEnd.get(), 2000);
    const QSignalSpy failed(&output, &trace::PrintOutput::failed);
    // The number makes a lost, repeated or misplaced line show in the final comparison.
    const auto lineOf = [](int i) { return "line " + std::to_string(i) + std::string(90, '.'); };

    int printed = 0;
    int dropped = 0;
    for (int i = 0; i < 1000 && dropped < 20; ++i) {
        if (output.print(lineOf(i))) {
            // Once a line has been refused, later ones must be refused too until the output moves,
            // or the notice would stand in the wrong place among the lines.
            ASSERT_EQ(dropped, 0) << "took a line again while the output stood still";
            ++printed;
        } else {
            ++dropped;
        }
    }
    ASSERT_EQ(dropped, 20) << "nothing dropped";
    // The shared file description is left as it was.
    EXPECT_EQ(fcntl(writeEnd.get(), F_GETFL) & O_NONBLOCK, 0);

    std::string read;
    // Empties the pipe without blocking, as the read end is set so, then handles events to let the
    // output write on. The global read is named in full because the string beside it has the same
    // name.
    const auto readSome = [&] {
        char chunk[4096];
        for (ssize_t got; (got = ::read(readEnd.get(), chunk, sizeof chunk)) > 0;)
            read.append(chunk, static_cast<std::size_t>(got));
        QCoreApplication::processEvents();
    };
    // Read until it takes a line again: the drops until then are counted too.
    for (int tries = 0; tries < 5000 && !output.print("after"); ++tries) {
        ++dropped;
        readSome();
    }
    // The order expected is the filler, the lines taken, one notice with the full count in place
    // of the lost lines, and then the line that was taken again.
    std::string expected = filler;
    for (int i = 0; i < printed; ++i)
        expected += lineOf(i) + "\n";
    expected += trace::droppedLinesNotice(static_cast<std::uint64_t>(dropped)) + "\nafter\n";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            readSome();
            return read.size() >= expected.size();
        },
        5000));
    EXPECT_EQ(read, expected);
    // The count returned at the end covers all drops, including those the notice has already told
    // of.
    EXPECT_EQ(output.finish(std::chrono::seconds(5)), static_cast<std::uint64_t>(dropped));
    EXPECT_EQ(failed.count(), 0);
}

TEST(PrintOutputTest, TellsOfAConsumerThatHasGone)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const platform::FileDescriptor writeEnd(pipeEnds[1]);
    // The reader goes after the output has been opened.
    platform::FileDescriptor readEnd(pipeEnds[0]);
    // Writing to a pipe without a reader raises SIGPIPE, which ends the process by default;
    // ignored, it makes the write fail with EPIPE instead.
    const auto sigpipe = std::signal(SIGPIPE, SIG_IGN);
    trace::PrintOutput output(writeEnd.get());
    const QSignalSpy failed(&output, &trace::PrintOutput::failed);
    // Closes the only read end, so the next write has no reader.
    readEnd = {};
    EXPECT_FALSE(output.print("nobody reads this"));
    // No events have run since the print, so the signal must come from within that call. Its
    // argument is the errno value.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toInt(), EPIPE);
    // After the failure, further lines are refused as well.
    EXPECT_FALSE(output.print("nor this"));
    // The handler belongs to the whole process, so the earlier one is put back for the tests that
    // follow.
    std::signal(SIGPIPE, sigpipe);
}

} // namespace
