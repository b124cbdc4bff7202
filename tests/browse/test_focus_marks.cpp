/*
 * Checks how the list and the tree show that they have the keyboard focus, by comparing pictures
 * of the same view with and without it. Each test moves to a scratch folder before it makes its
 * view, since the view starts in the current directory, then puts it in a shown window and looks
 * at where the pixels changed.
 */
#include "browse/DirectoryTree.h"
#include "browse/FileList.h"
#include "tests/browse/KeepCurrentFolder.h"
#include "tests/support/Folder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown, active window holding one view, in a scratch folder that is the current directory.
class FocusMarks : public ::testing::Test {
protected:
    // The window becomes the view's parent and deletes it. As the last member the window is
    // destroyed first, while the folder still exists.
    template <class View> View* show(View* view)
    {
        view->setParent(&window);
        view->setGeometry(5, 5, 147, 120);
        window.resize(200, 150);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return view;
    }

    // Where the view looks different with the focus than without it.
    QRect changedByFocus(QWidget& view)
    {
        view.clearFocus();
        const QImage unfocused = view.grab().toImage();
        view.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(view.hasFocus());
        const QImage focused = view.grab().toImage();
        QRect changed;
        // Each differing pixel widens the rectangle, which ends as the smallest one around them
        // all.
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        view.clearFocus();
        EXPECT_EQ(view.grab().toImage(), unfocused) << "the mark goes with the focus";
        return changed;
    }

    KeepCurrentFolder keep;
    testsupport::TemporaryFolder scratch{"Lettrix Scratch"};
    QWidget window;
};

} // namespace

TEST_F(FocusMarks, AnEmptyFileListIsFramedInsideWhileItHasTheFocus)
{
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    TFileList* list = show(new TFileList(nullptr));
    ASSERT_EQ(list->model()->rowCount(), 0);
    const QRect inside = list->viewport()->geometry();
    // The frame lies one pixel in from each edge of the viewport.
    EXPECT_EQ(changedByFocus(*list), inside.adjusted(1, 1, -1, -1));
}

TEST_F(FocusMarks, TheTreeMarksTheSelectedFolderWhileItHasTheFocus)
{
    scratch.makeFolder("Letters");
    ASSERT_EQ(chdir(scratch.at("Letters").c_str()), 0);
    TDirectoryTree* tree = show(new TDirectoryTree(nullptr));
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    QRect row = tree->visualRect(selected.front());
    // visualRect counts from the viewport, but the picture covers the whole view, so the row is
    // shifted by the viewport's position.
    row.translate(tree->viewport()->pos());
    const QRect changed = changedByFocus(*tree);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(row.contains(changed)) << "only the selected folder's row changes";
}
