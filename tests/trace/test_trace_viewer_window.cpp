#include "trace/viewer/RecordText.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/TraceViewerWindow.h"
#include "trace/viewer/ViewerOptions.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace {

trace::TraceRecord record(std::string app, std::string text)
{
    trace::TraceRecord r;
    r.appName = std::move(app);
    r.messageText = std::move(text);
    return r;
}

TEST(TraceRecordModelTest, OneRowPerRecordWithTimeApplicationAndText)
{
    TraceRecordModel model;
    const QDateTime sent(QDate(2024, 5, 6), QTime(13, 4, 5, 678));
    model.append(record("lettrix2000", "/tmp/A.TXT"), sent);
    model.append(record("other", "two\nlines"), sent);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(0, TraceRecordModel::TimeColumn).data().toString(), "13:04:05.678");
    EXPECT_EQ(model.index(0, TraceRecordModel::ApplicationColumn).data().toString(), "lettrix2000");
    EXPECT_EQ(model.index(0, TraceRecordModel::TextColumn).data().toString(), "/tmp/A.TXT");
    EXPECT_EQ(model.index(1, TraceRecordModel::TextColumn).data().toString(), "two\\nlines");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Text");
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());
}

TEST(TraceViewerWindowTest, TitleAndListOfTheModel)
{
    TraceRecordModel model;
    TraceViewerWindow window(QStringLiteral("Trace Viewer (32-bit)"), &model);
    EXPECT_EQ(window.windowTitle(), "Trace Viewer (32-bit)");
    auto* list = window.findChild<QTableView*>(QStringLiteral("records"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model(), &model);
}

TEST(RecordTextTest, SendTimeCountsBackAcrossTheWrap)
{
    const QDateTime now(QDate(2024, 1, 1), QTime(12, 0, 0));
    EXPECT_EQ(sendTime(1000, 1500, now), now.addMSecs(-500));
    EXPECT_EQ(sendTime(0xFFFFFF00u, 0x100u, now), now.addMSecs(-0x200));
}

TEST(RecordTextTest, PrintLineEscapesWhatWouldBreakIt)
{
    EXPECT_EQ(escapedText("a\\b\tc\r\n\x1b[31m\x7f\xc3\xa4"),
              "a\\\\b\\tc\\r\\n\\x1b[31m\\x7f\xc3\xa4");
    const QDateTime sent(QDate(2024, 1, 1), QTime(1, 2, 3, 4));
    EXPECT_EQ(printLine(record("app\t", "x"), sent), "01:02:03.004\tapp\\t\tx");
}

TEST(ViewerOptionsTest, KnownOptionsOnly)
{
    const auto both = parseViewerOptions({"--print", "--satellite"});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->print && both->satellite && !both->help);
    const auto none = parseViewerOptions({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->print || none->satellite);
    EXPECT_TRUE(parseViewerOptions({"-h"})->help);
    EXPECT_TRUE(parseViewerOptions({"--version"})->version);
    EXPECT_FALSE(parseViewerOptions({"--print", "extra"}));
    EXPECT_FALSE(parseViewerOptions({"--Print"}));
}

} // namespace
