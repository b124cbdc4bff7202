/*
 * Checks which dropped URLs count as a folder to select, and how a widget answers a drag that
 * carries one. The first tests call droppedFolder directly on real entries in a temporary folder.
 * The last one sends Qt's drag events to a window with a FolderDrop and watches acceptance, the
 * chosen action and the callback.
 */
#include "app/DroppedFolder.h"
#include "app/FolderDrop.h"
#include "tests/support/Folder.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using app::droppedFolder;
using testsupport::TemporaryFolder;

namespace {

QList<QUrl> uris(std::initializer_list<const char*> lines)
{
    QList<QUrl> urls;
    for (const char* line : lines)
        urls.append(QUrl(QString::fromUtf8(line)));
    return urls;
}

QUrl fileUrl(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

} // namespace

TEST(DroppedFolder, OneLocalFolderOrTheFolderOfOneLocalFile)
{
    const TemporaryFolder temp{"lettrix-drop"};
    temp.makeFolder("Photos");
    temp.makeFile("Photos/a.jpg");
    temp.makeFolder(".hidden");
    // A FIFO exists but is neither a folder nor a regular file, which the refused rows below need.
    ASSERT_EQ(mkfifo(temp.at("pipe").c_str(), 0600), 0);
    // The relative target is resolved from the link's own folder, so it leads to Photos beside it.
    ASSERT_EQ(symlink("Photos", temp.at("link").c_str()), 0);
    const std::string photos = temp.at("Photos");

    EXPECT_EQ(droppedFolder({fileUrl(photos)}), photos);
    EXPECT_EQ(droppedFolder({fileUrl(photos + "/a.jpg")}), photos);
    EXPECT_EQ(droppedFolder({fileUrl(temp.at("link"))}), temp.at("link")) << "as the link says";
    EXPECT_EQ(droppedFolder({fileUrl(photos + "/../Photos/./")}), photos);
    EXPECT_EQ(droppedFolder({QUrl(QString::fromStdString("file://localhost" + photos))}), photos);

    // Each row yields no folder at all. In the last, a path cut at the NUL would be Photos itself,
    // an existing folder, and would wrongly pass.
    const struct {
        const char* why;
        QList<QUrl> urls;
    } refused[] = {
        {"nothing", {}},
        {"two folders", {fileUrl(photos), fileUrl(temp.path())}},
        {"a web page", uris({"https://example.org/Photos"})},
        {"another host's folder", {QUrl(QString::fromStdString("file://server" + photos))}},
        {"a path that is not there", {fileUrl(temp.at("gone"))}},
        {"neither folder nor file", {fileUrl(temp.at("pipe"))}},
        {"below a hidden folder", {fileUrl(temp.at(".hidden"))}},
        {"a NUL that would end the path early",
         {QUrl(QString::fromStdString("file://" + photos + "%00/x"))}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(droppedFolder(row.urls), std::nullopt);
    }
}

TEST(DroppedFolder, ANameThatIsNotUtf8KeepsItsBytes)
{
    const TemporaryFolder temp{"lettrix-drop"};
    temp.makeFolder("caf\xe9");
    // The byte E9 alone is not valid UTF-8 and would not survive the QString in fileUrl, so the
    // URL is written percent-encoded and handed over as bytes.
    const std::string url = "file://" + temp.path() + "/caf%E9";
    EXPECT_EQ(droppedFolder({QUrl::fromEncoded(QByteArray::fromStdString(url))}),
              temp.at("caf\xe9"));
}

namespace {

// A drag over the window as Qt hands it on: enter, then the drop, with the actions offered.
struct DropOutcome {
    bool enterTaken = false;
    bool dropTaken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// The drop is sent even when the enter was refused, so each handler has to refuse by itself.
// sendEvent returns after delivery, so the events and data can live on the stack.
DropOutcome dragOnto(QWidget& window, const QUrl& url, Qt::DropActions offered)
{
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

} // namespace

TEST(FolderDrop, TakesAFolderAsACopyOrALinkNeverAMoveAndNoneWhileRefusing)
{
    const TemporaryFolder temp{"lettrix-drop"};
    QWidget window;
    bool accepting = true;
    std::vector<std::string> selected;
    // Both callbacks refer to locals of the test, so setting accepting to false later takes effect
    // on the next drag.
    new app::FolderDrop(
        &window, [&] { return accepting; },
        [&](const std::string& folder) { selected.push_back(folder); });
    EXPECT_TRUE(window.acceptDrops());
    const QUrl folder = fileUrl(temp.path());

    DropOutcome taken = dragOnto(window, folder, Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(taken.enterTaken);
    EXPECT_TRUE(taken.dropTaken);
    EXPECT_EQ(taken.action, Qt::CopyAction) << "a move would have the source delete the folder";
    EXPECT_EQ(dragOnto(window, folder, Qt::LinkAction).action, Qt::LinkAction);
    // Two drags, each an enter and a drop, give exactly two entries, so entering alone selects
    // nothing.
    EXPECT_EQ(selected, (std::vector<std::string>{temp.path(), temp.path()}));

    // Emptied so that the last check covers the refused drags only.
    selected.clear();
    const DropOutcome moveOnly = dragOnto(window, folder, Qt::MoveAction);
    EXPECT_FALSE(moveOnly.enterTaken);
    EXPECT_FALSE(moveOnly.dropTaken);
    accepting = false; // a run holds the tree still
    const DropOutcome duringRun = dragOnto(window, folder, Qt::CopyAction);
    EXPECT_FALSE(duringRun.enterTaken);
    EXPECT_FALSE(duringRun.dropTaken);
    EXPECT_TRUE(selected.empty());
}
