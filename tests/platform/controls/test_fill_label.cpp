/*
 * Checks that FillLabel paints its caption's letters with a gradient and leaves the rest of itself
 * transparent. The tests render a label through renderOf and compare single pixels with the colour
 * the gradient gives at that row or column, while geometry is checked on the outline that textPath
 * returns. Minimum counts of opaque or clear pixels back these comparisons, so a label that draws
 * nothing cannot pass.
 */
#include "platform/controls/FillLabel.h"
#include "platform/controls/GradientPanel.h"
#include "platform/window/Colors.h"
#include "tests/platform/controls/render.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QFont serif(int pixels, bool bold)
{
    QFont font("Liberation Serif");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The smallest rectangle holding every pixel with any opacity.
QRect inkOf(const QImage& image)
{
    // A default QRect is null, and uniting it with another rectangle gives the other, so the first
    // inked pixel starts the box. An image without ink returns the null rectangle, which counts as
    // empty.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A label whose 100 bands over 100 pixels make band k, at pixel k, the colour (0, 0, k).
// Turned, the text reads upwards from near the bottom; unturned, it runs along the top.
void giveCountingFill(FillLabel& label, GradientStyle style, int angle)
{
    label.resize(100, 100);
    label.setFont(serif(40, true));
    label.setCaption("Wg");
    label.setAngle(angle);
    label.setPosX(angle == 0 ? 5 : 20);
    label.setPosY(angle == 0 ? 10 : 95);
    // The end colour is 99 and not 100 because 100 bands have 99 steps between them, which makes
    // each step exactly one unit of blue.
    label.setFill({QColor(0, 0, 0), QColor(0, 0, 99), 100, style});
}

} // namespace

class FillLabelDirection : public ::testing::TestWithParam<std::pair<GradientStyle, int>> {};

TEST_P(FillLabelDirection, OpaqueLetterPixelsCarryTheBandOfTheirRowOrColumn)
{
    const auto [style, angle] = GetParam();
    FillLabel label;
    giveCountingFill(label, style, angle);
    const QImage image = renderOf(label);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() != 255)
                continue;
            ++opaque;
            const int band = style == GradientStyle::gstVertical ? y : x;
            ASSERT_EQ(c, QColor(0, 0, band)) << "at " << x << ", " << y;
        }
    EXPECT_GT(opaque, 200);
}

INSTANTIATE_TEST_SUITE_P(Fills, FillLabelDirection,
                         ::testing::Values(std::pair{GradientStyle::gstVertical, 90},
                                           std::pair{GradientStyle::gstHorizontal, 90},
                                           std::pair{GradientStyle::gstHorizontal, 0}));

TEST(FillLabel, PaintsNothingOutsideItsLetters)
{
    FillLabel label;
    giveCountingFill(label, GradientStyle::gstVertical, 90);
    const QImage image = renderOf(label);
    // The path's box has fractional edges; it is widened to whole pixels and by one more on each
    // side to leave room for smoothed edges.
    const QRect letters = label.textPath().boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    ASSERT_FALSE(inkOf(image).isEmpty());
    EXPECT_TRUE(letters.contains(inkOf(image))) << "ink spills out of the letters";
    // Inside the letters' box, between the strokes, the label stays clear too.
    int clear = 0;
    for (int y = letters.top(); y <= letters.bottom(); ++y)
        for (int x = letters.left(); x <= letters.right(); ++x)
            if (image.valid(x, y) && image.pixelColor(x, y).alpha() == 0)
                ++clear;
    EXPECT_GT(clear, 100);
}

TEST(FillLabel, ShowsTheParentBetweenItsLetters)
{
    GradientPanel panel;
    panel.resize(120, 120);
    panel.setColor(clRed);
    auto* label = new FillLabel(&panel);
    label->move(10, 10);
    giveCountingFill(*label, GradientStyle::gstVertical, 90);
    const QImage image = renderOf(panel);
    // The label rendered alone keeps its transparency and serves as the mask that tells where the
    // panel must show through.
    const QImage alone = renderOf(*label);
    int letterPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor own = alone.pixelColor(x, y);
            const QColor seen = image.pixelColor(x + 10, y + 10);
            // Pixels of partial opacity mix letter and panel colours and match neither, so neither
            // branch takes them.
            if (own.alpha() == 0) {
                ASSERT_EQ(seen, clRed) << "at " << x << ", " << y;
            } else if (own.alpha() == 255) {
                ++letterPixels;
                // The bands belong to the label, wherever it sits in its parent.
                ASSERT_EQ(seen, QColor(0, 0, y)) << "at " << x << ", " << y;
            }
        }
    EXPECT_GT(letterPixels, 200);
}

TEST(FillLabel, TurnedByNinetyDegreesReadsUpwardsFromPosYWithItsLineRightOfPosX)
{
    // The brand label of the left strip.
    FillLabel label;
    label.resize(26, 134);
    label.setFont(serif(21, true));
    label.setCaption("O R V O S O F T");
    label.setAngle(90);
    label.setPosY(132);
    label.setFill({clLime, clYellow, 236, GradientStyle::gstVertical});
    const QRectF text = label.textPath().boundingRect();
    EXPECT_GT(text.height(), 4 * text.width()) << "a turned line is tall and narrow";
    // The text starts just above PosY 132: half a pixel is allowed below it, and the bottom must
    // be less than seven pixels above it.
    EXPECT_LE(text.bottom(), 132.5);
    EXPECT_GT(text.bottom(), 125);
    EXPECT_GE(text.left(), 0);
    EXPECT_LE(text.right(), 26);

    // Appending letters lengthens the line upwards; its start stays at PosY.
    label.setCaption("O R V O S O F T W");
    const QRectF longer = label.textPath().boundingRect();
    EXPECT_LT(longer.top(), text.top() - 5);
    EXPECT_NEAR(longer.bottom(), text.bottom(), 0.5);

    // Opaque letter pixels are of the lime-to-yellow family, one colour per row, growing
    // redder downwards.
    const QImage image = renderOf(label);
    int opaque = 0;
    // Both markers use -1 for no opaque pixel seen yet, which no real red value can equal; the
    // first coloured row therefore passes the order check even with red 0.
    int lastRed = -1;
    for (int y = 0; y < image.height(); ++y) {
        int rowRed = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() != 255)
                continue;
            ++opaque;
            // Lime and yellow both have full green and no blue, so red alone varies along the
            // fill.
            ASSERT_EQ(c.green(), 255);
            ASSERT_EQ(c.blue(), 0);
            if (rowRed >= 0) {
                ASSERT_EQ(c.red(), rowRed) << "row " << y;
            }
            rowRed = c.red();
        }
        if (rowRed >= 0) {
            ASSERT_GE(rowRed, lastRed) << "row " << y;
            lastRed = rowRed;
        }
    }
    EXPECT_GT(opaque, 300);
    // Red runs from 0 to 255 over 134 rows, so a value above 230 is reached only about nine tenths
    // of the way down, near row 120. The lowest letter pixels must lie there, close to PosY.
    EXPECT_GT(lastRed, 230);
}
