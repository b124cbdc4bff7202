#include "platform/system/UnixSocket.h"
#include "tests/support/Folder.h"
#include "tests/support/ShownNames.h"
#include "trace/viewer/RecordText.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/TraceServer.h"
#include "trace/viewer/TraceViewerWindow.h"
#include "trace/viewer/ViewerClock.h"
#include "trace/viewer/ViewerOptions.h"

#include <QEventLoop>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

trace::TraceRecord record(std::string app, std::string text)
{
    trace::TraceRecord r;
    r.appName = std::move(app);
    r.messageText = std::move(text);
    return r;
}

constexpr std::int64_t at(int hours, int minutes, int seconds, int msecs)
{
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + msecs;
}

TEST(TraceRecordModelTest, RowsReachTheViewsInOneBatchWithTimeApplicationAndText)
{
    trace::TraceRecordModel model;
    const QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(record("lettrix2000", "/tmp/A.TXT"), at(13, 4, 5, 678));
    model.append(record("other", "two\nlines"), at(13, 4, 5, 679));
    model.append(record("lettrix2000", ""), at(13, 4, 5, 680));
    // Stored at once, shown with the batch.
    EXPECT_EQ(model.storedCount(), 3u);
    EXPECT_EQ(model.rowCount(), 0);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.findChild<QTableView*>(QStringLiteral("records"))->verticalScrollBar();
    const auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i)
            model.append(record("app", "line"), 0);
        model.showStored();
    };
    addRows(200);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    addRows(50);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(10);
    addRows(50);
    EXPECT_EQ(bar->value(), 10);
    bar->setValue(bar->maximum());
    addRows(50);
    EXPECT_EQ(bar->value(), bar->maximum());
}

struct ClockCase {
    std::uint32_t tick;
    const char* shown;
};

// Started at tick 0xFFFFFF00 at 23:59:59.900: the counter wraps soon after, the day too. Each
// record arrives at tick 0x1'0000'0200, after the last of them was sent.
TEST(ViewerClockTest, CountsOnFromTheStartByTheSendersTicks)
{
    const trace::ViewerClock clock(0xFFFFFF00u, at(23, 59, 59, 900));
    const std::uint64_t arrivedAt = 0x1'0000'0200u;
    const ClockCase cases[] =
        {
            {0xFFFFFF00u, "23:59:59.900"}, {0xFFFFFF63u, "23:59:59.999"},
            {0xFFFFFF64u, "00:00:00.000"}, {0x00000100u, "00:00:00.412"},
            {0xFFFFFE9Cu, "23:59:59.800"}, // sent before the viewer started
        };
    for (const auto& c : cases)
        EXPECT_EQ(trace::timeOfDayText(clock.sentAt(c.tick, arrivedAt)), c.shown)
            << std::hex << c.tick;
    EXPECT_EQ(trace::timeOfDayText(at(1, 2, 3, 4) - 24 * 3600 * 1000), "01:02:03.004");
}

// A viewer left open for weeks: the counter has wrapped since it started, and a signed
// difference from the start alone would put the record's time 49.7 days off.
TEST(ViewerClockTest, KeepsTheTimeAfterTheViewerHasRunForWeeks)
{
    const std::uint64_t start = 1000;
    const std::uint64_t fortyDays = 40ull * 24 * 3600 * 1000;
    const trace::ViewerClock clock(start, at(8, 0, 0, 0));
    const auto sent = static_cast<std::uint32_t>(start + fortyDays + 1234);
    EXPECT_EQ(trace::timeOfDayText(clock.sentAt(sent, start + fortyDays + 1240)), "08:00:01.234");
}

// A record whose text would break its row or the printed line, or steer the terminal.
TEST(RecordTextTest, RowsAndPrintedLinesShowNamesAsTheWindowDoes)
{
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == int(names.size()); }, 1000));
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString shown = names[std::size_t(i)].shown;
        EXPECT_EQ(model.index(i, trace::TraceRecordModel::ApplicationColumn).data().toString(),
                  shown);
        EXPECT_EQ(model.index(i, trace::TraceRecordModel::TextColumn).data().toString(),
                  QStringLiteral("/tmp/") + shown);
    }
}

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
    trace::TraceRecordModel model;
    trace::TraceServer server(listener.fd(),
                              [&](const trace::TraceRecord& r) { model.append(r, r.tickCount); });
    trace::TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    window.show();

    QEventLoop loop;
    std::atomic<int> answered{0};
    std::atomic<bool> givenUp{false};
    std::thread sender([&] {
        for (std::uint32_t i = 0; i < kRecords && !givenUp; ++i) {
            const platform::SocketWait wait{
                std::chrono::steady_clock::now() + std::chrono::seconds(10), {}};
            const auto connection = platform::connectOwnSeqPacket(socketPath, wait);
            if (connection && platform::sendAndAwaitAnswer(
                                  connection->fd.get(),
                                  trace::encodeTraceLine(i, "app", std::to_string(i)), wait))
                ++answered;
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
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
    for (int row = 0; row < kRecords; ++row)
        if (model.index(row, trace::TraceRecordModel::TextColumn).data().toString().toInt() != row)
            FAIL() << "row " << row << " holds "
                   << model.index(row, trace::TraceRecordModel::TextColumn)
                          .data()
                          .toString()
                          .toStdString();
}

} // namespace
