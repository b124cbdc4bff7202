/*
 * Puts a real TFileList over real temporary folders and checks which names it lists, in what
 * order, and how it keeps up as the folder changes. The tests point the list at a folder with
 * followFolder, then compare Items(), the names by their bytes, with the model's rows, the text
 * shown; the two part ways where a folder cannot be read. Changes reach the list in two ways:
 * ReloadFiles reads at once, while the list's own following needs a running event loop, which the
 * tests give it through QTest::qWaitFor.
 */
#include "browse/FileList.h"
#include "tests/browse/KeepCurrentFolder.h"
#include "tests/support/DeepFolder.h"
#include "tests/support/Folder.h"
#include "tests/support/ShownNames.h"

#include <QScrollBar>
#include <QtCore/qtestsupport_core.h>

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

using Names = std::vector<std::string>;

namespace {

// Binding a Unix socket is what makes its entry in the folder, and the entry stays once the
// descriptor is closed, so nothing has to keep listening. A failed ASSERT here returns from this
// helper, not from the test that called it.
void makeSocket(const std::string& path)
{
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(sock);
}

} // namespace

// Six of the entries made here belong in the list: the five regular files without a leading dot
// and the link that leads to a regular file. The two dot names, the folder, the link to it, the
// dangling link, the fifo and the socket stay out.
TEST(FileList, ListsOrdinaryFilesOnlyInCaseInsensitiveOrder)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    for (const char* name :
         {"cherry.txt", "Banana.TXT", "apple.txt", "Annual Report.Doc", ".hidden", ".config.ini"})
        scratch.makeFile(name);
    scratch.makeFile("readonly.txt", 0444);
    scratch.makeFolder("Folder");
    scratch.makeFile("Folder/inside.txt");
    ASSERT_EQ(symlink("apple.txt", scratch.at("link to file").c_str()), 0);
    ASSERT_EQ(symlink("Folder", scratch.at("link to folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", scratch.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(scratch.at("fifo").c_str(), 0644), 0);
    makeSocket(scratch.at("socket"));

    TFileList list(nullptr);
    list.followFolder(scratch.path());
    EXPECT_EQ(list.folder(), scratch.path());
    // By bytes Banana.TXT would come before apple.txt, since capitals have the lower codes;
    // ignoring case, a sorts before b, and n before p puts Annual Report.Doc ahead of apple.txt.
    EXPECT_EQ(list.Items(), (Names{"Annual Report.Doc", "apple.txt", "Banana.TXT", "cherry.txt",
                                   "link to file", "readonly.txt"}));
    EXPECT_EQ(list.model()->rowCount(), 6);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), "Annual Report.Doc");
}

TEST(FileList, ReloadingAfterTheNamesChangedCaseKeepsTheOrderAndTheFolder)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    const Names before = {"apple.txt", "Banana.TXT", "cherry.txt", "Date.txt"};
    for (const std::string& name : before)
        scratch.makeFile(name);
    TFileList list(nullptr);
    list.followFolder(scratch.path());
    ASSERT_EQ(list.Items(), before);

    Names after;
    for (const std::string& name : before) {
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(std::rename(scratch.at(name).c_str(), scratch.at(upper).c_str()), 0);
        after.push_back(upper);
    }
    // Names stay as they were until the list is read again.
    EXPECT_EQ(list.Items(), before);
    // With the working directory moved elsewhere, the reload can find the files only by the path
    // the list kept.
    ASSERT_EQ(chdir("/"), 0);
    list.ReloadFiles();
    EXPECT_EQ(list.folder(), scratch.path());
    EXPECT_EQ(list.Items(), after);
}

TEST(FileList, AnEmptyFolderGivesAnEmptyList)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFolder("Sub");
    scratch.makeFile(".only-hidden");
    TFileList list(nullptr);
    list.followFolder(scratch.path());
    EXPECT_TRUE(list.Items().empty());
    // No row at all tells an empty folder from one that cannot be read, which has a single row
    // with the reason.
    EXPECT_EQ(list.model()->rowCount(), 0);
}

// The list is the folder's, or none and why: never the files of the folder shown before.
TEST(FileList, AFolderThatCannotBeReadShowsNoFileAndOneGreyLineThatSaysWhy)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFile("kept.txt");
    struct Case {
        std::string path;
        const char* shown;
    };
    std::vector<Case> cases = {
        {scratch.at("kept.txt"), "cannot be read: not a directory"},
        {scratch.at("kept.txt/sub"), "cannot be read: not a directory"},
        {scratch.at("Missing"), "cannot be read: no such file or directory"}};
    // Rights bind only an ordinary user; the platform's own tests try them as one.
    if (geteuid() != 0) {
        // For the owner 0644 is read without search, so names can be read but no entry looked up,
        // and 0311 is search without read, so the folder cannot be opened for listing. Both must
        // end in the same line.
        for (const auto& [name, mode] : {std::pair{"NoExec", 0644}, std::pair{"NoRead", 0311}}) {
            scratch.makeFolder(name);
            scratch.makeFile(std::string(name) + "/secret.txt");
            // The rights go last: without search right on the folder its own owner could not make
            // the file in it.
            chmod(scratch.at(name).c_str(), static_cast<mode_t>(mode));
            cases.push_back({scratch.at(name), "cannot be read: permission denied"});
        }
    }

    TFileList list(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Going back to a readable folder before each case puts kept.txt in the list again, so the
        // emptiness checked below comes from this case and not from the one before.
        list.followFolder(scratch.path());
        ASSERT_EQ(list.Items(), Names{"kept.txt"});
        list.followFolder(c.path);
        EXPECT_EQ(list.folder(), c.path);
        EXPECT_TRUE(list.Items().empty());
        EXPECT_NE(list.readError(), 0);
        ASSERT_EQ(list.model()->rowCount(), 1);
        const QModelIndex line = list.model()->index(0, 0);
        EXPECT_EQ(line.data().toString().toStdString(), c.shown);
        EXPECT_EQ(line.flags(), Qt::NoItemFlags); // drawn grey, never selected
        list.ReloadFiles();
        EXPECT_TRUE(list.Items().empty());
    }
    // Gives the rights back so that the scratch folder can be removed. As root the two folders
    // were not made, and chmod just fails.
    for (const char* name : {"NoExec", "NoRead"})
        chmod(scratch.at(name).c_str(), 0755);
}

TEST(FileList, FollowsFilesMadeRemovedAndRenamedByOthersExceptDuringARun)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFile("D.TXT");
    TFileList list(nullptr);
    list.followFolder(scratch.path());
    ASSERT_EQ(list.Items(), Names{"D.TXT"});

    scratch.makeFile("NEW1.TXT");
    scratch.makeFile("NEW2.TXT");
    ASSERT_EQ(unlink(scratch.at("D.TXT").c_str()), 0);
    // qWaitFor runs the event loop until the condition holds or 1000 ms have passed, and returns
    // false in the second case. Several changes may come in as one read or more; the test looks at
    // the end state alone.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return list.Items() == Names{"NEW1.TXT", "NEW2.TXT"};
        },
        1000));
    ASSERT_EQ(std::rename(scratch.at("NEW1.TXT").c_str(), scratch.at("new1.txt").c_str()), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return list.Items() == Names{"new1.txt", "NEW2.TXT"};
        },
        1000));

    // During a run the list keeps still; the run reads it again at its end.
    list.holdForRun();
    scratch.makeFile("During.TXT");
    // Events run for 300 ms, so a notice of the new file has time to arrive and be wrongly acted
    // on.
    QTest::qWait(300);
    EXPECT_EQ(list.Items(), (Names{"new1.txt", "NEW2.TXT"}));
    list.ReloadFiles();
    list.releaseAfterRun();
    EXPECT_EQ(list.Items(), (Names{"During.TXT", "new1.txt", "NEW2.TXT"}));
    scratch.makeFile("After.TXT");
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.Items().size() == 4; }, 1000));

    // Another folder is followed instead of the first.
    scratch.makeFolder("Other");
    list.followFolder(scratch.at("Other"));
    scratch.makeFile("Other/In Other.txt");
    scratch.makeFile("Not Shown.txt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.Items() == Names{"In Other.txt"}; }, 1000));
    // The condition above can hold before a late notice from the first folder is handled; the
    // further 300 ms give Not Shown.txt time to turn up if that folder were still followed.
    QTest::qWait(300);
    EXPECT_EQ(list.Items(), Names{"In Other.txt"});
}

TEST(FileList, ReadAgainItKeepsTheCurrentFileAndTheRowsInView)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    for (int i = 0; i < 200; ++i)
        scratch.makeFile("File " + std::to_string(1000 + i) + ".txt");
    TFileList list(nullptr);
    list.resize(144, 167);
    list.followFolder(scratch.path());
    list.setCurrentIndex(list.model()->index(150, 0));
    list.scrollTo(list.currentIndex());
    const int scrolled = list.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // Sorts ahead of all the others and moves File 1150.txt from row 150 to 151: the current file
    // has to be found again by its name, not by its row.
    scratch.makeFile("File 0999.txt");
    list.ReloadFiles();
    EXPECT_EQ(list.currentIndex().data().toString(), "File 1150.txt");
    EXPECT_TRUE(list.selectionModel()->isSelected(list.currentIndex()));
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled);
    // Also where nothing changed since.
    list.ReloadFiles();
    EXPECT_EQ(list.currentIndex().data().toString(), "File 1150.txt");
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled);

    // Another folder starts at its top.
    scratch.makeFolder("Other");
    for (int i = 0; i < 200; ++i)
        scratch.makeFile("Other/Other " + std::to_string(1000 + i) + ".txt");
    list.followFolder(scratch.at("Other"));
    QCoreApplication::processEvents();
    // The new folder has a row 150 too, so a current row carried over by number would show up
    // here.
    EXPECT_FALSE(list.currentIndex().isValid());
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
}

TEST(FileList, AFolderDeeperThanThePathLimitIsListedAndFollowed)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    // Twenty-five folder names of 200 bytes, each with its slash, come to 5025 bytes, more than
    // the 4096 of PATH_MAX on Linux, so one call with the whole path would fail with ENAMETOOLONG.
    testsupport::DeepFolder deep(scratch.path(), std::string(200, 'N'), 25);
    deep.file("File_19.TXT");
    TFileList list(nullptr);
    list.followFolder(deep.path());
    EXPECT_EQ(list.Items(), Names{"File_19.TXT"});
    deep.file("File_20.TXT");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return list.Items() == Names{"File_19.TXT", "File_20.TXT"};
        },
        1000));
}

// The list holds nothing in its folder, so that the volume can go while it is shown.
TEST(FileList, LeavesTheWorkingDirectoryAloneAndKeepsTheFolderAsTheTreeNamesIt)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFolder("Elsewhere");
    scratch.makeFolder("Docs");
    scratch.makeFile("Docs/letter.txt");
    ASSERT_EQ(symlink("Docs", scratch.at("link to docs").c_str()), 0);
    ASSERT_EQ(chdir(scratch.at("Elsewhere").c_str()), 0);

    TFileList list(nullptr);
    EXPECT_EQ(list.folder(), scratch.at("Elsewhere"));
    list.followFolder(scratch.at("link to docs"));
    EXPECT_EQ(list.folder(), scratch.at("link to docs"));
    EXPECT_EQ(list.Items(), Names{"letter.txt"});
    list.ReloadFiles();
    EXPECT_EQ(platform::currentFolder(), scratch.at("Elsewhere"));
}

// The grey line is wrapped to the list's width: none of it is cut off, at the window's width or
// a narrower one, and it is whole as the row's tool tip and accessible name too.
TEST(FileList, TheGreyLineFitsTheListsWidth)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    TFileList list(nullptr);
    list.resize(144, 167);
    list.show();
    list.followFolder(scratch.at("Missing"));
    const QString text = QStringLiteral("cannot be read: no such file or directory");
    const QModelIndex line = list.model()->index(0, 0);
    EXPECT_EQ(line.data(Qt::ToolTipRole).toString(), text);
    EXPECT_EQ(line.data(Qt::AccessibleTextRole).toString(), text);
    for (const int width : {144, 90}) {
        SCOPED_TRACE(width);
        list.resize(width, 167);
        // The rows are laid out again a moment after a resize.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list.visualRect(line).width() == list.viewport()->width(); }, 1000));
        const QRect row = list.visualRect(line);
        // Makes sure the text needs more than one line at this width; otherwise the height check
        // below would prove nothing about wrapping.
        ASSERT_GT(list.fontMetrics().horizontalAdvance(text), list.viewport()->width());
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        // The text is measured in a rectangle 4 pixels narrower on each side than the row, wrapped
        // at words, and the height it needs must not exceed the row's.
        const QRect wrapped =
            list.fontMetrics().boundingRect(row.adjusted(4, 0, -4, 0), Qt::TextWordWrap, text);
        EXPECT_LE(wrapped.height(), row.height());
    }
}

// A folder's rights are followed too: through its parent's watch, and where the parent cannot
// be watched either (it cannot be read), by a look every 2 s. Once readable, its files show.
TEST(FileList, AFolderIsReadAgainWhenItsRightsChange)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind root; the desktop suite tries this as user nobody";
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    for (const char* parent : {"Watched", "Closed"}) {
        SCOPED_TRACE(parent);
        const std::string shown = scratch.at(std::string(parent) + "/Shown");
        scratch.makeFolder(parent);
        scratch.makeFolder(std::string(parent) + "/Shown");
        scratch.makeFile(std::string(parent) + "/Shown/A.TXT");
        ASSERT_EQ(chmod(shown.c_str(), 0311), 0);
        if (std::string(parent) == "Closed") {
            // Comes after the contents were made. The search right that 0311 leaves lets chmod and
            // writeFile still reach Shown by its path.
            ASSERT_EQ(chmod(scratch.at(parent).c_str(), 0311), 0);
        }
        TFileList list(nullptr);
        list.followFolder(shown);
        ASSERT_EQ(list.readError(), EACCES);

        ASSERT_EQ(chmod(shown.c_str(), 0755), 0);
        // Written after the rights came back, so a read prompted by the chmod may find A.TXT
        // alone; the wait needs both, and its 10 s leave room for several looks 2 s apart.
        testsupport::writeFile(shown + "/B.TXT", "made while it was closed");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return list.Items() == Names{"A.TXT", "B.TXT"};
            },
            10000));
        // Watched again once it could be read: a file made now shows too.
        testsupport::writeFile(shown + "/C.TXT", "made once it was open");
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.Items().size() == 3; }, 10000));
        ASSERT_EQ(chmod(shown.c_str(), 0311), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.readError() == EACCES; }, 10000));
        EXPECT_TRUE(list.Items().empty());
    }
}

// Each name is one row, by its exact bytes, shown in the one escaped form; the order is that of
// the names themselves, not of their escapes (a line break sorts before "!", a backslash after).
TEST(FileList, NamesAreListedByTheirBytesAndShownOneRowEach)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    const std::string utf8 = "caf\xc3\xa9.txt";
    scratch.makeFile(utf8);
    scratch.makeFile("Evil!.TXT");
    const auto names = testsupport::namesThatCouldBreakText();
    for (const testsupport::ShownNameRow& row : names)
        scratch.makeFile(row.name);
    TFileList list(nullptr);
    list.followFolder(scratch.path());
    ASSERT_EQ(list.Items().size(), names.size() + 2);
    QStringList shown;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        shown << list.model()->index(row, 0).data().toString();
    // Needs the first name of the table to sort directly before Evil!.TXT, so a new first entry
    // there would break this check.
    EXPECT_EQ(shown.indexOf(names[0].shown) + 1, shown.indexOf("Evil!.TXT"))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(utf8.c_str())));
    for (const testsupport::ShownNameRow& row : names) {
        SCOPED_TRACE(row.shown.toStdString());
        // The iterators come from separate calls of Items(), which works only as long as it hands
        // out one and the same container; the offset found is also the row in the model.
        const auto at = std::find(list.Items().begin(), list.Items().end(), row.name);
        ASSERT_NE(at, list.Items().end());
        EXPECT_EQ(shown[static_cast<int>(at - list.Items().begin())], row.shown);
    }
}

TEST(FileList, FoldersWhoseNamesDifferOnlyInCaseAreTwoFolders)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFolder("Docs");
    scratch.makeFolder("docs");
    scratch.makeFile("Docs/upper.txt");
    scratch.makeFile("docs/lower.txt");
    TFileList list(nullptr);
    list.followFolder(scratch.at("Docs"));
    EXPECT_EQ(list.Items(), Names{"upper.txt"});
    // If the list compared paths ignoring case, it would take this for the folder already shown
    // and keep upper.txt.
    list.followFolder(scratch.at("docs"));
    EXPECT_EQ(list.folder(), scratch.at("docs"));
    EXPECT_EQ(list.Items(), Names{"lower.txt"});
}

TEST(FileList, RowsAreEighteenPixelsHighAndShowAnIcon)
{
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    scratch.makeFile("photo.png");
    scratch.makeFile("notes.txt");
    TFileList list(nullptr);
    list.followFolder(scratch.path());
    const QModelIndex first = list.model()->index(0, 0);
    EXPECT_EQ(list.sizeHintForRow(0), 18);
    EXPECT_FALSE(first.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}
