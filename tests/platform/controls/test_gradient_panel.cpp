/*
 * Checks the gradient arithmetic and GradientPanel's painting, and that the panel and FillLabel
 * pass mouse input to their callbacks. bandColor and bandStart are tested first as plain
 * calculations, the one giving a band's colour and the other its first pixel. The panel tests then
 * look for such values in rendered images, with plain colour and caption checked apart. The last
 * test drives both controls through simulated events and compares the recorded calls in order.
 */
#include "platform/controls/FillLabel.h"
#include "platform/controls/GradientPanel.h"
#include "platform/window/Colors.h"
#include "tests/platform/controls/render.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

struct BandColorCase {
    GradientFill fill;
    int k;
    QColor expected;
};

class BandColor : public ::testing::TestWithParam<BandColorCase> {};

TEST_P(BandColor, IsStartPlusTheKthShareOfTheRangeTruncatedTowardZero)
{
    EXPECT_EQ(bandColor(GetParam().fill, GetParam().k), GetParam().expected);
}

const GradientFill blackToGreen{clBlack, clGreen, 230, GradientStyle::gstVertical};
// Falling channels are cut toward zero as well: -255 * 1 / 2 is -127, which leaves 128; rounding
// down would give 127.
const GradientFill whiteToBlack{clWhite, clBlack, 3, GradientStyle::gstVertical};
// Each channel moves by its own range: red and green rise by 127 and blue by 255, so at band 1 of
// 235 steps 127 / 235 is still 0 while 255 / 235 is 1.
const GradientFill oliveToWhite{clOlive, clWhite, 236, GradientStyle::gstHorizontal};

// The share of band k is k / (count - 1), so the last band has the end colour exactly. With a
// count of 1 or 0 that divisor would be 0 or negative; the start colour is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Gradients, BandColor,
    ::testing::Values(BandColorCase{blackToGreen, 0, clBlack},
                      BandColorCase{blackToGreen, 1, QColor(0, 0, 0)},    // 128 / 229 -> 0
                      BandColorCase{blackToGreen, 2, QColor(0, 1, 0)},    // 256 / 229 -> 1
                      BandColorCase{blackToGreen, 115, QColor(0, 64, 0)}, // 14720 / 229
                      BandColorCase{blackToGreen, 229, clGreen},
                      BandColorCase{whiteToBlack, 1, QColor(128, 128, 128)}, // 255 - 127
                      BandColorCase{whiteToBlack, 2, clBlack},
                      BandColorCase{oliveToWhite, 1, QColor(128, 128, 1)},
                      BandColorCase{oliveToWhite, 235, clWhite},
                      BandColorCase{{clRed, clBlue, 1, GradientStyle::gstVertical}, 0, clRed},
                      BandColorCase{{clRed, clBlue, 0, GradientStyle::gstVertical}, 0, clRed}));

TEST(BandStart, SplitsTheLengthIntoEqualBandsRoundingDownAndLeavesSurplusBandsEmpty)
{
    // k also runs to 4, one past the last band, where the start equals the full length of 8.
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(bandStart(k, 4, 8), 2 * k);
    // 230 bands over 252 rows: band 1 starts at row 1, the last band is the single row 250.
    EXPECT_EQ(bandStart(1, 230, 252), 1);
    EXPECT_EQ(bandStart(229, 230, 252), 250);
    EXPECT_EQ(bandStart(230, 230, 252), 252);
    // 236 bands over 134 rows: band 1 gets no row.
    EXPECT_EQ(bandStart(1, 236, 134), 0);
    EXPECT_EQ(bandStart(2, 236, 134), 1);
}

class PanelDirection : public ::testing::TestWithParam<GradientStyle> {};

TEST_P(PanelDirection, FourBandsOverEightPixelsGiveTwoPixelsEach)
{
    const bool vertical = GetParam() == GradientStyle::gstVertical;
    GradientPanel panel;
    // The eight pixels lie along the gradient and the five across it, so both directions share one
    // table of expected levels.
    panel.resize(vertical ? QSize(5, 8) : QSize(8, 5));
    panel.setFillMode(PanelFill::tmGradient);
    panel.setGradient({clBlack, QColor(0, 255, 0), 4, GetParam()});
    const QImage image = renderOf(panel);
    // Four bands have three steps of 255 / 3 = 85, and each level fills two pixels because 8 / 4
    // is 2.
    const int levels[] = {0, 0, 85, 85, 170, 170, 255, 255};
    for (int along = 0; along < 8; ++along)
        for (int across = 0; across < 5; ++across) {
            const QColor got = vertical ? pixel(image, across, along) : pixel(image, along, across);
            EXPECT_EQ(got, QColor(0, levels[along], 0)) << "at " << along << ", " << across;
        }
}

INSTANTIATE_TEST_SUITE_P(Directions, PanelDirection,
                         ::testing::Values(GradientStyle::gstVertical,
                                           GradientStyle::gstHorizontal));

TEST(GradientPanel, LeftStripHasItsBandsUnderALoweredOnePixelFrame)
{
    GradientPanel panel;
    panel.resize(35, 252);
    panel.setFillMode(PanelFill::tmGradient);
    panel.setGradient(blackToGreen);
    panel.setBevel(BevelMode::bmStandard);
    panel.setCaption(" ");
    const QImage image = renderOf(panel);

    EXPECT_EQ(pixel(image, 17, 1), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 17, 3), QColor(0, 1, 0)); // row 3 is band 2
    EXPECT_EQ(pixel(image, 17, 126), bandColor(blackToGreen, 115));
    EXPECT_EQ(pixel(image, 17, 250), clGreen);
    // A lowered frame is dark at the top and left. These loops stop one pixel early, since the
    // corners (0, 251) and (34, 0) belong to the light edges checked below.
    for (int y = 0; y < 251; ++y)
        EXPECT_EQ(pixel(image, 0, y), clBtnShadow()) << y;
    for (int x = 0; x < 34; ++x)
        EXPECT_EQ(pixel(image, x, 0), clBtnShadow()) << x;
    for (int y = 0; y < 252; ++y)
        EXPECT_EQ(pixel(image, 34, y), clBtnHighlight()) << y;
    for (int x = 0; x < 35; ++x)
        EXPECT_EQ(pixel(image, x, 251), clBtnHighlight()) << x;
}

TEST(GradientPanel, PlainPanelIsItsColourEverywhereWithoutAFrame)
{
    GradientPanel panel;
    panel.resize(296, 252);
    panel.setCaption("  ");
    EXPECT_EQ(panel.Color(), clBtnFace());
    const QImage image = renderOf(panel);
    // Three of the points are corners, where a frame would show.
    for (const QPoint at : {QPoint(0, 0), QPoint(295, 251), QPoint(150, 120), QPoint(0, 251)})
        EXPECT_EQ(pixel(image, at.x(), at.y()), clBtnFace());
}

TEST(GradientPanel, CaptionIsDrawnAtTheTopLeftInItsFontColour)
{
    GradientPanel panel;
    panel.resize(120, 60);
    panel.setColor(clWhite);
    panel.setFontColor(clRed);
    panel.setCaption("WWW");
    const QImage image = renderOf(panel);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel(image, x, y) != clWhite)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.left(), 6);
    EXPECT_LT(ink.top(), 8);
    EXPECT_LT(ink.bottom(), 30);
    // The panel is 120 wide and 60 high, so limits of 60 and 30 keep the caption in the top left
    // quarter; a centred one would cross them.
    EXPECT_LT(ink.right(), 60);
}

TEST(DragSurfaces, PanelAndFilledLabelReportPressMoveAndReleaseInTheirOwnCoordinates)
{
    GradientPanel panel;
    panel.resize(100, 100);
    auto* label = new FillLabel(&panel);
    label->setGeometry(10, 20, 30, 40);
    std::vector<std::string> seen;
    // Both controls expose a MouseEvents member, so one loop gives them the same handlers and the
    // calls land in one list.
    for (MouseEvents* events : {&panel.mouse, &label->mouse}) {
        events->OnMouseDown = [&](QObject* sender, MouseButton button, ShiftState, int x, int y) {
            seen.push_back(std::string("down ") + sender->metaObject()->className() +
                           std::string(button == MouseButton::mbLeft ? " left " : " other ") +
                           std::to_string(x) + "," + std::to_string(y));
        };
        events->OnMouseMove = [&](QObject*, ShiftState shift, int x, int y) {
            seen.push_back("move " + std::to_string(shift == ssLeft) + " " + std::to_string(x) +
                           "," + std::to_string(y));
        };
        events->OnMouseUp = [&](QObject*, MouseButton, ShiftState, int x, int y) {
            seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        };
    }
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 6));
    // A move has no button that caused it, hence NoButton, but carries the held buttons
    // separately; that LeftButton is what the handler sees as ssLeft.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), label->mapToGlobal(QPointF(7, 8)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(7, 8));
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(80, 90));
    // The label's point stays 5,6 and is not turned into the panel's 15,26, and the panel records
    // nothing for input meant for the label.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down platform::FillLabel left 5,6", "move 1 7,8", "up 7,8",
                                        "down platform::GradientPanel other 80,90"}));
}
