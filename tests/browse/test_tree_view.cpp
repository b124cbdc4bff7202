/*
 * Drives the folder tree over real folders on disk and checks its sideways scrolling, icons,
 * expand buttons, column width and hold on the rows in view. One test feeds plain numbers to the
 * scroll arithmetic; the others share a fixture and fill its scratch folder before they build the
 * tree. A path leads through the model's nodes to an index, and the index gives the row's
 * rectangle, icon or children. Tests that depend on geometry show the tree first, and let the
 * event loop run for what it works out later.
 */
#include "browse/DirectoryTree.h"
#include "browse/SidewaysScroll.h"
#include "tests/browse/KeepCurrentFolder.h"
#include "tests/support/Folder.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using browse::FolderModel;
using browse::FolderNode;

namespace {

// The width of the tree in the main window.
constexpr int treeWidth = 147;
constexpr int treeHeight = 208;

TEST(SidewaysScroll, ShowsTheRowStartMovingAsLittleAsItCan)
{
    struct Case {
        const char* what;
        int offset, rowLeft, rowWidth, viewWidth, expected;
    };
    // Positions count from the left of the content, not of the view. A row that fits moves only
    // until its right end meets the view's: 120 + 80 - 147 = 53. For the 300 wide row at 171 that
    // sum is 324, which would push its start out of sight, so its left edge becomes the offset.
    const Case cases[] = {
        {"row in view stays", 0, 20, 80, 147, 0},
        {"row right of the view, fits", 0, 120, 80, 147, 53},
        {"row right of the view, wider than it", 0, 171, 300, 147, 171},
        {"row left of the view", 150, 40, 80, 147, 40},
        {"wide row whose start shows, cut at the right", 30, 40, 300, 147, 40},
        {"wide row already at the left edge", 171, 171, 300, 147, 171},
    };
    for (const Case& c : cases)
        EXPECT_EQ(browse::offsetShowingRowStart(c.offset, c.rowLeft, c.rowWidth, c.viewWidth),
                  c.expected)
            << c.what;
}

class TreeView : public ::testing::Test {
protected:
    // The cast is unchecked: it holds only while the tree's model is a FolderModel.
    FolderModel& model(TDirectoryTree& tree) { return *static_cast<FolderModel*>(tree.model()); }
    QModelIndex indexOf(TDirectoryTree& tree, const std::string& path)
    {
        // A path can have several nodes, of which the first is used. With none the index is
        // invalid, which is how a test sees that a folder has not appeared or is gone.
        const std::vector<FolderNode*> nodes = model(tree).nodesAt(path);
        return nodes.empty() ? QModelIndex() : model(tree).indexOf(nodes.front());
    }
    void show(TDirectoryTree& tree)
    {
        tree.resize(treeWidth, treeHeight);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    // The row's icon and the first letters of its caption are in view.
    static bool startShows(TDirectoryTree& tree, const QModelIndex& index)
    {
        const QRect row = tree.visualRect(index);
        const int iconAndLetters = tree.iconSize().width() + 30;
        return row.left() >= 0 && row.left() + iconAndLetters <= tree.viewport()->width() &&
               row.top() >= 0 && row.bottom() <= tree.viewport()->height();
    }

    // A chdir holds for the whole process, so it would carry over into later tests unless put
    // back.
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
};

TEST_F(TreeView, IconsAreLookedUpOncePerKind)
{
    for (const char* folder : {"One", "Two", "Three"})
        scratch.makeFolder(folder);
    TDirectoryTree tree(nullptr);
    tree.selectFolder(scratch.at("One"));
    tree.expand(indexOf(tree, scratch.path()));
    // Copies of one QIcon share a cache key and icons built apart do not, so equal keys prove
    // sharing, not just a like picture.
    const auto iconKey = [&](const char* name) {
        return indexOf(tree, scratch.at(name)).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    // One shared icon for closed folders, asked for again and again; the selection's is open.
    EXPECT_EQ(iconKey("Two"), iconKey("Three"));
    EXPECT_EQ(iconKey("Two"), iconKey("Two"));
    EXPECT_NE(iconKey("One"), iconKey("Two"));
    tree.selectFolder(scratch.at("Two"));
    EXPECT_EQ(iconKey("One"), iconKey("Three"));
}

TEST_F(TreeView, ExpandButtonsAreSettledOnDiskForTheRowsDrawnOnly)
{
    for (int i = 0; i < 40; ++i)
        scratch.makeFolder("Folder " + std::to_string(10 + i));
    scratch.makeFolder("Folder 11/Inner");
    scratch.makeFolder("Folder 48/Inner");
    TDirectoryTree tree(nullptr);
    tree.selectFolder(scratch.at("Folder 10"));
    show(tree);
    QCoreApplication::processEvents();
    const auto looked = [&](const char* name) {
        // The optional stays empty until the disk has been looked at, so this tells "not known
        // yet" from "has none".
        return model(tree).nodesAt(scratch.at(name)).front()->hasShownFolders.has_value();
    };
    ASSERT_TRUE(looked("Folder 10") && looked("Folder 11"));
    EXPECT_FALSE(model(tree).hasChildren(indexOf(tree, scratch.at("Folder 10"))));
    EXPECT_TRUE(model(tree).hasChildren(indexOf(tree, scratch.at("Folder 11"))));
    // Far below the view: not looked into, the button shows until the row is drawn.
    EXPECT_FALSE(looked("Folder 47"));
    EXPECT_TRUE(model(tree).hasChildren(indexOf(tree, scratch.at("Folder 47"))));
    // Scrolling alone settles nothing; the look comes with the drawing, so the wait must run the
    // event loop.
    tree.scrollTo(indexOf(tree, scratch.at("Folder 47")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked("Folder 47"); }));
    EXPECT_FALSE(model(tree).hasChildren(indexOf(tree, scratch.at("Folder 47"))));
    EXPECT_TRUE(model(tree).hasChildren(indexOf(tree, scratch.at("Folder 48"))));
}

TEST_F(TreeView, TheSelectedRowShowsItsIconAndCaptionStartSixLevelsDown)
{
    scratch.makeFolder("Level One");
    std::string deep = "Level One";
    for (const char* level : {"Level Two", "Level Three", "Level Four", "Level Five"}) {
        deep += std::string("/") + level;
        scratch.makeFolder(deep);
    }
    scratch.makeFolder(deep + "/Sister Folder");
    deep += "/Level Six";
    scratch.makeFolder(deep);
    // This precedes the tree's construction because no selectFolder call follows to pick the
    // folder.
    ASSERT_EQ(chdir(scratch.at(deep).c_str()), 0);
    TDirectoryTree tree(nullptr);
    show(tree);
    EXPECT_TRUE(startShows(tree, tree.currentIndex()));

    // A click on another deep row, with the tree scrolled back to its left edge.
    tree.horizontalScrollBar()->setValue(0);
    const QModelIndex sister = indexOf(tree, scratch.at("Level One/Level Two/Level Three/"
                                                        "Level Four/Level Five/Sister Folder"));
    ASSERT_TRUE(sister.isValid());
    tree.scrollTo(sister);
    tree.horizontalScrollBar()->setValue(0);
    const QRect row = tree.visualRect(sister);
    // The y comes from the row and the x from the viewport, so the click hits the line even with
    // its caption out of sight.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(tree.viewport()->width() - 5, row.center().y()));
    ASSERT_EQ(tree.currentIndex(), sister);
    EXPECT_TRUE(startShows(tree, sister));
}

TEST_F(TreeView, TheColumnCoversTheWidestRowAlsoOutOfView)
{
    const std::string longName(120, 'w');
    for (int i = 0; i < 40; ++i)
        scratch.makeFolder("Folder " + std::to_string(10 + i));
    scratch.makeFolder("Folder 49/" + longName);
    TDirectoryTree tree(nullptr);
    tree.selectFolder(scratch.at("Folder 10"));
    tree.expand(indexOf(tree, scratch.at("Folder 49")));
    show(tree);
    const QModelIndex widest = indexOf(tree, scratch.at("Folder 49/" + longName));
    ASSERT_TRUE(widest.isValid());
    ASSERT_LT(tree.viewport()->height(), tree.visualRect(widest).top()) << "meant out of view";
    // visualRect counts from the scrolled view, so the scroll value is added to get a place in the
    // column. The icon is left out, which makes this a lower bound.
    const int rowRight = tree.visualRect(widest).left() + tree.horizontalScrollBar()->value() +
                         tree.fontMetrics().horizontalAdvance(QString::fromStdString(longName));
    EXPECT_GE(tree.header()->sectionSize(0), rowRight);

    // Collapsed, the row no longer counts.
    tree.collapse(indexOf(tree, scratch.at("Folder 49")));
    QCoreApplication::processEvents();
    EXPECT_LT(tree.header()->sectionSize(0), rowRight - 2 * tree.indentation());
}

TEST_F(TreeView, RowsComingAndGoingAboveTheViewLeaveTheRowsInViewInPlace)
{
    for (int i = 0; i < 40; ++i)
        scratch.makeFolder("Folder " + std::to_string(10 + i));
    TDirectoryTree tree(nullptr);
    // This puts the view near the end of the list, with both changes to come above it.
    tree.selectFolder(scratch.at("Folder 45"));
    show(tree);
    const auto topCaption = [&] { return tree.indexAt(QPoint(0, 0)).data().toString(); };
    const QString top = topCaption();
    ASSERT_TRUE(top.startsWith("Folder ")) << top.toStdString();

    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> seen;
    };
    const Change changes[] = {
        {"a folder created above", [&] { scratch.makeFolder("Above"); },
         [&] { return indexOf(tree, scratch.at("Above")).isValid(); }},
        {"a folder removed above", [&] { ASSERT_EQ(rmdir(scratch.at("Folder 10").c_str()), 0); },
         [&] { return !indexOf(tree, scratch.at("Folder 10")).isValid(); }},
    };
    for (const Change& change : changes) {
        change.make();
        // The change is made on disk only, so the model has to notice it by itself.
        ASSERT_TRUE(QTest::qWaitFor(change.seen)) << change.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(topCaption(), top) << change.what;
    }
}

} // namespace
