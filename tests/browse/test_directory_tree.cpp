/*
 * Checks a directory tree widget, its folder model and the file list tied to it against real
 * folders that the fixture makes on disk for each test. A test selects a path through the tree,
 * then compares the tree's folder, the model's nodes and the list's contents with what is on disk.
 * Changes made on disk reach the tree through the event loop, so tests wait with qWaitFor before
 * checking them. Model nodes exist only for folders already read, so selecting or expanding must
 * come before looking up what lies below.
 */
#include "browse/FileSys.h"
#include "tests/browse/KeepCurrentFolder.h"
#include "tests/support/Folder.h"
#include "tests/support/ShownNames.h"

#include <QtCore/qtestsupport_core.h>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

using Names = std::vector<std::string>;
using browse::FolderModel;
using browse::FolderNode;

namespace {

// Works byte by byte and returns a changed copy. The cast to unsigned char matters because toupper
// is undefined for a negative char other than EOF, which a non-ASCII byte can be.
std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// root/My Docs/Letters/Old, root/My Docs/notes.txt, root/Other, root/.hidden/Inner,
// root/Only Hidden/.inner
class Tree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parents come before their children, so each folder's parent already exists when it is
        // made.
        for (const char* folder : {"My Docs", "My Docs/Letters", "My Docs/Letters/Old", "Other",
                                   ".hidden", ".hidden/Inner", "Only Hidden", "Only Hidden/.inner"})
            scratch.makeFolder(folder);
        scratch.makeFile("My Docs/notes.txt");
        scratch.makeFile("My Docs/Letters/letter.txt");
    }

    // The cast is unchecked: it relies on the tree's model being a FolderModel. The tree must
    // outlive the returned reference.
    FolderModel& model(TDirectoryTree& tree) { return *static_cast<FolderModel*>(tree.model()); }
    // Gives the first of the nodes the model holds for the path, or null when it has none. Null
    // can mean that the folder exists but was not read. Callers look nodes up again after a change
    // rather than keep the pointer.
    FolderNode* node(TDirectoryTree& tree, const std::string& path)
    {
        const std::vector<FolderNode*> nodes = model(tree).nodesAt(path);
        return nodes.empty() ? nullptr : nodes.front();
    }
    // Lists the children in the model's order, without reading the disk. An unknown path and a
    // folder not yet opened both give an empty list, so an empty result does not tell them apart.
    Names childNames(TDirectoryTree& tree, const std::string& path)
    {
        Names names;
        if (FolderNode* parent = node(tree, path))
            for (const auto& child : parent->children)
                names.push_back(child->name);
        return names;
    }

    // Declared before the scratch folder, so it records the working directory before a test moves
    // it, and goes back there only after the scratch folder's destructor has run.
    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
};

} // namespace

TEST_F(Tree, StartsAtTheWorkingDirectoryAndTheListFollows)
{
    // Must come before the tree is built, since the tree takes its starting folder from the
    // working directory.
    ASSERT_EQ(chdir(scratch.at("My Docs/Letters").c_str()), 0);
    TDirectoryTree tree(nullptr);
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs/Letters"));
    EXPECT_TRUE(tree.isExpanded(model(tree).indexOf(node(tree, scratch.at("My Docs")))));

    // Moving away first separates the two sources: a list that kept to the working directory would
    // show "/", so the checks below prove that setFileList hands over the tree's folder.
    ASSERT_EQ(chdir("/"), 0);
    TFileList list(nullptr);
    tree.setFileList(&list);
    EXPECT_EQ(list.folder(), scratch.at("My Docs/Letters"));
    EXPECT_EQ(list.Items(), Names{"letter.txt"});

    tree.selectFolder(scratch.at("My Docs"));
    EXPECT_EQ(list.folder(), scratch.at("My Docs"));
    EXPECT_EQ(list.Items(), Names{"notes.txt"});
}

TEST_F(Tree, FolderPathForms)
{
    TDirectoryTree tree(nullptr);
    tree.selectFolder("/");
    // The path is optional and must be present before it is dereferenced. The root is a selection
    // whose path is the empty string, which differs from having no path.
    ASSERT_TRUE(tree.FolderPath());
    EXPECT_EQ(*tree.FolderPath(), "");

    // A trailing slash is dropped, the same rule that turns "/" into "".
    tree.selectFolder(scratch.at("My Docs") + "/");
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs"));

    // Written in other case, the path gives the case stored on disk.
    tree.selectFolder(upperCase(scratch.at("My Docs/Letters")));
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs/Letters"));
}

TEST_F(Tree, SelectingByPathTakesTheNearestAncestorButNotAPathBelowAHiddenFolder)
{
    TDirectoryTree tree(nullptr);
    // Neither Deeper nor Gone exists, so the search goes up two levels and stops at My Docs.
    tree.selectFolder(scratch.at("My Docs/Gone/Deeper"));
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs"));

    // This folder exists but is hidden, so the request changes nothing. Taking the nearest shown
    // ancestor would have selected the scratch folder instead of staying on My Docs.
    tree.selectFolder(scratch.at(".hidden/Inner"));
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs"));
    // Matching without regard to case must not become a way round the hidden rule.
    tree.selectFolder(scratch.at(".HIDDEN"));
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs"));

    tree.selectFolder("relative/path");
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs"));
}

TEST_F(Tree, SubfoldersAreReadWhenFirstOpenedAndButtonsShowOnlyWhereFoldersAre)
{
    // The target is relative to the folder holding the link, so it resolves to Other in the
    // scratch folder whatever the working directory is.
    ASSERT_EQ(symlink("Other", scratch.at("a link to Other").c_str()), 0);
    scratch.makeFolder("Other/inside");
    TDirectoryTree tree(nullptr);
    tree.selectFolder(scratch.path());
    FolderModel& folders = model(tree);
    // Selecting a folder reads the levels above it but not its own subfolders; expanding it does
    // that.
    EXPECT_TRUE(folders.canFetchMore(folders.indexOf(node(tree, scratch.path()))));
    tree.expand(folders.indexOf(node(tree, scratch.path())));
    // Hidden folders, files and "." and ".." are not shown; links to folders are.
    EXPECT_EQ(childNames(tree, scratch.path()),
              (Names{"a link to Other", "My Docs", "Only Hidden", "Other"}));

    const QModelIndex docs = folders.indexOf(node(tree, scratch.at("My Docs")));
    const QModelIndex onlyHidden = folders.indexOf(node(tree, scratch.at("Only Hidden")));
    EXPECT_TRUE(folders.canFetchMore(docs));
    EXPECT_EQ(folders.rowCount(docs), 0);
    // Looks only for whether there is a subfolder to show, which settles the expand button. My
    // Docs has Letters and gets one; Only Hidden has just .inner and does not.
    folders.lookForFolders(node(tree, scratch.at("My Docs")));
    folders.lookForFolders(node(tree, scratch.at("Only Hidden")));
    EXPECT_TRUE(folders.hasChildren(docs));
    EXPECT_FALSE(folders.hasChildren(onlyHidden));

    tree.expand(docs);
    EXPECT_FALSE(folders.canFetchMore(docs));
    EXPECT_EQ(childNames(tree, scratch.at("My Docs")), Names{"Letters"});
    const QModelIndex letters = folders.indexOf(node(tree, scratch.at("My Docs/Letters")));
    EXPECT_EQ(letters.data().toString(), "Letters");
    EXPECT_EQ(letters.parent(), docs);
}

TEST_F(Tree, TheListIsTheSelectedFoldersAlsoWhereThatCannotBeRead)
{
    TDirectoryTree tree(nullptr);
    TFileList list(nullptr);
    // Selecting Old first makes the tree read Letters, so the node for Old stays known after the
    // selection moves back to My Docs.
    tree.selectFolder(scratch.at("My Docs/Letters/Old"));
    tree.selectFolder(scratch.at("My Docs"));
    tree.setFileList(&list);
    ASSERT_EQ(list.Items(), Names{"notes.txt"});

    // The tree still shows the folder until the watcher's news is handled; the list says that
    // it cannot be read, rather than show the files of another folder.
    ASSERT_EQ(rmdir(scratch.at("My Docs/Letters/Old").c_str()), 0);
    // No events are handled between the removal and this call, so the tree still has its node for
    // Old.
    tree.selectFolder(scratch.at("My Docs/Letters/Old"));
    EXPECT_EQ(tree.FolderPath(), scratch.at("My Docs/Letters/Old"));
    EXPECT_EQ(list.folder(), scratch.at("My Docs/Letters/Old"));
    EXPECT_EQ(list.Items(), Names{});
    // An empty folder would also give no items; the error code is what tells the two apart.
    EXPECT_EQ(list.readError(), ENOENT);
}

TEST_F(Tree, FollowsFoldersCreatedRemovedAndRenamedKeepingTheSelectionByPath)
{
    TDirectoryTree tree(nullptr);
    TFileList list(nullptr);
    tree.setFileList(&list);
    tree.selectFolder(scratch.at("My Docs/Letters/Old"));
    const std::string selected = scratch.at("My Docs/Letters/Old");
    ASSERT_EQ(tree.FolderPath(), selected);

    // A folder created elsewhere appears; the selection stays.
    scratch.makeFolder("Created");
    // qWaitFor runs the event loop until the condition holds or its time is up. The node is looked
    // up afresh on each try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return node(tree, scratch.at("Created")) != nullptr; }));
    EXPECT_EQ(tree.FolderPath(), selected);
    // Inside a folder shown but not yet opened, only its expand button changes.
    const QModelIndex other = model(tree).indexOf(node(tree, scratch.at("Other")));
    // Each call looks again before asking, so a poll sees the present state of the disk once the
    // model has learned of the change.
    const auto otherHasFolders = [&] {
        model(tree).lookForFolders(node(tree, scratch.at("Other")));
        return model(tree).hasChildren(other);
    };
    ASSERT_FALSE(otherHasFolders());
    scratch.makeFolder("Other/New");
    EXPECT_TRUE(QTest::qWaitFor(otherHasFolders));
    EXPECT_EQ(tree.FolderPath(), selected);
    // Files do not concern the tree.
    scratch.makeFile("My Docs/Letters/another.txt");
    EXPECT_EQ(tree.FolderPath(), selected);

    // The selected folder goes: its nearest ancestor is selected, and the list moves there. A
    // folder made beside it at once, which may get its inode number, is not it.
    ASSERT_EQ(rmdir(selected.c_str()), 0);
    scratch.makeFolder("My Docs/Letters/Newer");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tree.FolderPath() == scratch.at("My Docs/Letters"); }));
    EXPECT_EQ(list.folder(), scratch.at("My Docs/Letters"));
    EXPECT_EQ(childNames(tree, scratch.at("My Docs/Letters")), Names{"Newer"});

    // A folder above the selection is renamed: the old path's nearest existing ancestor.
    ASSERT_EQ(rename(scratch.at("My Docs").c_str(), scratch.at("Papers").c_str()), 0);
    // Only the selected folder itself is followed when renamed. Here its parent became Papers, so
    // Letters and My Docs are both gone from the old path and the scratch folder is what remains.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.FolderPath() == scratch.path(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return childNames(tree, scratch.path()) ==
               Names{"Created", "Only Hidden", "Other", "Papers"};
    }));
    EXPECT_EQ(list.folder(), scratch.path());
}

TEST_F(Tree, TheSelectedFolderIsFollowedWhereItMovesInSightAndLeftWhereItGoesOutOfSight)
{
    TDirectoryTree tree(nullptr);
    TFileList list(nullptr);
    tree.setFileList(&list);
    tree.selectFolder(scratch.at("My Docs/Letters"));
    ASSERT_EQ(list.Items(), Names{"letter.txt"});

    // Takes paths relative to the scratch folder: where the selected folder is, where it goes, and
    // which folder must be selected afterwards. A failed rename leaves only this lambda, not the
    // test.
    const auto movesTo = [&](const std::string& from, const std::string& to,
                             const std::string& selected) {
        SCOPED_TRACE(to);
        ASSERT_EQ(rename(scratch.at(from).c_str(), scratch.at(to).c_str()), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree.FolderPath() == scratch.at(selected); }));
        EXPECT_EQ(list.folder(), scratch.at(selected));
    };
    // Renamed within its parent, then moved into a folder the tree shows: it stays selected.
    movesTo("My Docs/Letters", "My Docs/Mail", "My Docs/Mail");
    EXPECT_EQ(list.Items(), Names{"letter.txt"});
    movesTo("My Docs/Mail", "Other/Mail", "Other/Mail");
    EXPECT_EQ(list.Items(), Names{"letter.txt"});
    EXPECT_EQ(tree.toolTip().toStdString(), scratch.at("Other/Mail"));
    // Moved where the tree does not look: its nearest existing ancestor.
    movesTo("Other/Mail", ".hidden/Mail", "Other");
    // Mail took letter.txt with it, so the list now shows Other, which has no files.
    EXPECT_EQ(list.Items(), Names{});
}

TEST_F(Tree, TheFullPathIsTheToolTipAndTheAccessibleDescription)
{
    const auto names = testsupport::namesThatCouldBreakText();
    for (const testsupport::ShownNameRow& row : names)
        scratch.makeFolder(row.name);
    TDirectoryTree tree(nullptr);
    tree.selectFolder(scratch.at("My Docs/Letters"));
    EXPECT_EQ(tree.toolTip().toStdString(), scratch.at("My Docs/Letters"));
    const QModelIndex selected = tree.currentIndex();
    EXPECT_EQ(selected.data().toString(), "Letters");
    EXPECT_EQ(selected.data(Qt::AccessibleDescriptionRole).toString().toStdString(),
              scratch.at("My Docs/Letters"));
    tree.selectFolder("/");
    // The root is shown as "/" although its FolderPath is the empty string.
    EXPECT_EQ(tree.toolTip(), "/");
    EXPECT_EQ(tree.currentIndex().data(Qt::AccessibleDescriptionRole).toString(), "/");

    // Folder names that could break the text are shown as the list shows file names.
    for (const testsupport::ShownNameRow& row : names) {
        SCOPED_TRACE(row.shown.toStdString());
        // Selection takes the raw name on disk; only the displayed text, tool tip and description
        // use the shown form.
        tree.selectFolder(scratch.at(row.name));
        const QString path = QString::fromStdString(scratch.path()) + u'/' + row.shown;
        EXPECT_EQ(tree.currentIndex().data().toString(), row.shown);
        EXPECT_EQ(tree.toolTip(), path);
        EXPECT_EQ(tree.currentIndex().data(Qt::AccessibleDescriptionRole).toString(), path);
    }
}

TEST_F(Tree, FollowsVolumesMountedAndUnmounted)
{
    scratch.makeFolder("Source");
    scratch.makeFolder("Source/Inside");
    scratch.makeFolder("Mount Point");
    const std::string point = scratch.at("Mount Point");
    // Built before the mount, so the volume can only appear by the tree noticing it while running.
    TDirectoryTree tree(nullptr);
    const auto isVolume = [&] {
        const auto& volumes = model(tree).volumes();
        return std::any_of(volumes.begin(), volumes.end(),
                           [&](const auto& volume) { return volume->name == point; });
    };
    // A bind mount makes Source appear at the mount point too, so Inside can be reached there.
    // Without the rights to mount, the test is skipped.
    if (mount(scratch.at("Source").c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here (needs root): " << std::strerror(errno);
    }
    EXPECT_TRUE(QTest::qWaitFor(isVolume));
    EXPECT_EQ(model(tree).volumes().front()->name, "/");
    tree.selectFolder(point + "/Inside");
    EXPECT_EQ(tree.FolderPath(), point + "/Inside");
    // The node hangs directly below the volume's own node, not below the mount point as an
    // ordinary folder.
    EXPECT_TRUE(model(tree).nodesAt(point + "/Inside").front()->parent->isVolume);

    ASSERT_EQ(umount(point.c_str()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isVolume(); }));
    // Without the volume the same path leads to the empty mount point folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.FolderPath() == point; }));
}

TEST_F(Tree, HeldForARunItLeavesTheFolderAndTheListAloneAndCatchesUpOnRelease)
{
    TDirectoryTree tree(nullptr);
    TFileList list(nullptr);
    tree.setFileList(&list);
    const std::string selected = scratch.at("My Docs/Letters/Old");
    tree.selectFolder(selected);
    ASSERT_EQ(tree.FolderPath(), selected);
    const QModelIndex shown = model(tree).indexOf(node(tree, selected));
    // The tree is not drawn here, so its expand button is looked up as a drawn row's would be.
    const auto shownHasFolders = [&] {
        model(tree).lookForFolders(node(tree, selected));
        return model(tree).hasChildren(shown);
    };
    ASSERT_FALSE(shownHasFolders());

    tree.holdForRun();
    scratch.makeFolder("My Docs/Letters/Old/Made In The Run");
    scratch.makeFolder("Made Elsewhere");
    ASSERT_EQ(rename(scratch.at("Other").c_str(), scratch.at("Renamed").c_str()), 0);
    // That nothing changes cannot be polled for, so events are handled for a fixed time in which
    // an unheld tree could react.
    QTest::qWait(200);
    EXPECT_FALSE(shownHasFolders());
    EXPECT_EQ(node(tree, scratch.at("Made Elsewhere")), nullptr);
    // The renamed folder keeps its old node while the tree is held, though the disk already has it
    // as Renamed.
    EXPECT_NE(node(tree, scratch.at("Other")), nullptr);
    EXPECT_EQ(tree.FolderPath(), selected);
    EXPECT_EQ(list.folder(), selected);

    tree.releaseAfterRun();
    // Both effects are awaited together: the button of the selected folder, and the new and
    // renamed folders in sorted order.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return shownHasFolders() &&
               childNames(tree, scratch.path()) ==
                   Names{"Made Elsewhere", "My Docs", "Only Hidden", "Renamed"};
    }));
    EXPECT_EQ(tree.FolderPath(), selected);

    // The folder is watched again.
    ASSERT_EQ(rmdir(scratch.at("My Docs/Letters/Old/Made In The Run").c_str()), 0);
    // The button going away again shows that later changes arrive too, not just those gathered at
    // release.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownHasFolders(); }));
}
