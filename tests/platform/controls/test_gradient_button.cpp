/*
 * Checks GradientButton's painting and its mouse behaviour. Frame, fill and caption are read from
 * rendered images, while input is fed in as simulated mouse, enter and leave events and judged by
 * what the callbacks record. Where callbacks write to a list, it is compared whole, so an extra or
 * misplaced call fails as surely as a missing one.
 */
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "platform/window/Colors.h"
#include "tests/platform/controls/render.h"
#include "tests/support/PaintRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

TEST(GradientButton, RunsFromLightToShadowColumnByColumnInsideARaisedFrame)
{
    GradientButton button;
    button.resize(21, 21);
    button.setLightColor(QColor(0, 0, 0));
    button.setShadowColor(QColor(0, 0, 180));
    const QImage image = renderOf(button);
    // 19 columns inside the frame: column i is 180 * i / 18.
    for (int x = 1; x <= 19; ++x)
        for (int y = 1; y <= 19; ++y)
            ASSERT_EQ(pixel(image, x, y), QColor(0, 0, 10 * (x - 1))) << x << ", " << y;
    // The light edges stop one pixel short: the corners at (20, 0) and (0, 20) belong to the dark
    // edges, which are checked over their full length.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pixel(image, i, 0), clBtnHighlight()) << i;
        EXPECT_EQ(pixel(image, 0, i), clBtnHighlight()) << i;
    }
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(pixel(image, i, 20), cl3DDkShadow()) << i;
        EXPECT_EQ(pixel(image, 20, i), cl3DDkShadow()) << i;
    }
}

TEST(GradientButton, PressedFrameIsSunkenAndALeftClickOnTheButtonIsReportedOnRelease)
{
    GradientButton button;
    button.resize(21, 21);
    int clicks = 0;
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.isDown());
    const QImage pressed = renderOf(button);
    // While the button is down the two frame colours change places.
    EXPECT_EQ(pixel(pressed, 0, 5), cl3DDkShadow());
    EXPECT_EQ(pixel(pressed, 20, 5), clBtnHighlight());
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(clicks, 1);

    // Released away from the button, or with another button: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 10));
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(&button, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

TEST(GradientButton, ReportsEnterAndLeaveAndRepaintsWhenItsFontColourChanges)
{
    GradientPanel parent;
    parent.resize(60, 40);
    auto* button = new GradientButton(&parent);
    button->setGeometry(10, 10, 21, 21);
    button->setCaption("X");
    QFont bold("Liberation Sans");
    bold.setPixelSize(11);
    bold.setBold(true);
    button->setFont(bold);
    std::vector<std::string> seen;
    // Each handler changes the font colour, which alone must make the button repaint; the
    // caption's colour then shows which handler ran last.
    button->OnMouseEnter = [&](QObject*) {
        seen.push_back("enter");
        button->setFontColor(clRed);
    };
    button->OnMouseLeave = [&](QObject*) {
        seen.push_back("leave");
        button->setFontColor(clBlack);
    };
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::processEvents();
    // The recorder is attached after the window has been shown and its events handled, so the
    // count starts at the repaints caused below.
    const testsupport::PaintRecorder paints(*button);

    // Point (5, 5) of the button is (15, 15) in the parent, as the button sits at (10, 10).
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(button, &enter);
    // The repaint may come from the event loop, so the test waits for it instead of reading the
    // count at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count() == 1; })) << paints.count();
    EXPECT_GT(countNear(renderOf(*button), button->rect(), clRed), 5);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count() == 2; })) << paints.count();
    const QImage after = renderOf(*button);
    EXPECT_EQ(countNear(after, after.rect(), clRed), 0);
    // The frame is cut off by one pixel on each side so that its dark edges cannot pass for
    // letters.
    EXPECT_GT(countNear(after, after.rect().adjusted(1, 1, -1, -1), clBlack), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

TEST(GradientButton, DisabledButtonRaisesNothingAndItsMouseInputReachesTheParent)
{
    GradientPanel parent;
    parent.resize(300, 40);
    auto* strip = new GradientButton(&parent);
    strip->setGeometry(5, 3, 252, 21);
    strip->setEnabled(false);
    std::vector<std::string> seen;
    strip->OnClick = [&](QObject*) { seen.push_back("strip click"); };
    strip->OnMouseEnter = [&](QObject*) { seen.push_back("strip enter"); };
    strip->mouse.OnMouseDown = [&](QObject*, MouseButton, ShiftState, int, int) {
        seen.push_back("strip down");
    };
    parent.mouse.OnMouseDown = [&](QObject* sender, MouseButton, ShiftState, int x, int y) {
        EXPECT_EQ(sender, &parent);
        seen.push_back("parent down " + std::to_string(x) + "," + std::to_string(y));
    };
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(strip, &enter);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(30, 7));
    // The press at (30, 7) arrives at the parent shifted by the strip's position (5, 3), as (35,
    // 10). This single entry also proves that no handler of the strip ran.
    EXPECT_EQ(seen, (std::vector<std::string>{"parent down 35,10"}));
}

// The allowed range for the caption's left edge; the upper limit comes first, so 5, 3 means
// columns 3 to 5.
struct LayoutCase {
    ButtonLayout layout;
    int inkLeftAtMost;
    int inkLeftAtLeast;
};

class GradientButtonLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GradientButtonLayout, PlacesTheCaptionAwayFromTheGlyphSide)
{
    GradientButton button;
    button.resize(176, 21);
    // With both ends white the fill is plain, and whatever else is found inside the frame is the
    // caption.
    button.setLightColor(clWhite);
    button.setShadowColor(clWhite);
    button.setFontColor(clBlack);
    button.setCaption("[Orvo Utilities]");
    button.setLayout(GetParam().layout);
    button.setSpacing(2);
    const QImage image = renderOf(button);
    QRect ink;
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 175; ++x)
            if (pixel(image, x, y) != clWhite)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.left(), GetParam().inkLeftAtMost);
    EXPECT_GE(ink.left(), GetParam().inkLeftAtLeast);
    EXPECT_NEAR(ink.center().y(), 10, 2);
}

// A glyph on the right starts the caption near the left border, one on top leaves it nearer the
// middle, and one on the left moves it to the right. The 175 sets no real limit, since the search
// ends at column 174.
INSTANTIATE_TEST_SUITE_P(Layouts, GradientButtonLayout,
                         ::testing::Values(LayoutCase{ButtonLayout::blGlyphRight, 5, 3},
                                           LayoutCase{ButtonLayout::blGlyphTop, 60, 20},
                                           LayoutCase{ButtonLayout::blGlyphLeft, 175, 70}));
