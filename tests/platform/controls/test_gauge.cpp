/*
 * Checks the percentage Gauge shows, when it redraws and what it draws. gaugePercent is tested as
 * a plain calculation; the redraw tests use a fixture whose recorder stores the gauge's text at
 * each paint, so the list shows both how often and with what value it was drawn. The colours of
 * bar, border and text are read from a rendered image.
 */
#include "platform/controls/Gauge.h"
#include "platform/system/Exception.h"
#include "platform/window/Colors.h"
#include "tests/platform/controls/render.h"
#include "tests/support/PaintRecorder.h"

#include <QTest>

#include <climits>
#include <gtest/gtest.h>

using namespace platform;

struct PercentCase {
    int minValue, maxValue, progress, percent;
};

class GaugePercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercent, IsTruncatedAndZeroForAnEmptyRange)
{
    const PercentCase c = GetParam();
    EXPECT_EQ(gaugePercent(c.minValue, c.maxValue, c.progress), c.percent);
}

// The fraction is cut off, not rounded: 2 of 3 is 66 and 999 of 1000 is 99. The cases with INT_MAX
// need arithmetic wider than int: 100 times INT_MAX - 1 overflows it, and so does the range from
// INT_MIN to INT_MAX, where 0 lies just past the middle and gives 50.
INSTANTIATE_TEST_SUITE_P(Cases, GaugePercent,
                         ::testing::Values(PercentCase{0, 4, 1, 25}, PercentCase{0, 3, 1, 33},
                                           PercentCase{0, 3, 2, 66}, PercentCase{0, 3, 3, 100},
                                           PercentCase{0, 1000, 9, 0}, PercentCase{0, 1000, 10, 1},
                                           PercentCase{0, 1000, 999, 99}, PercentCase{0, 0, 0, 0},
                                           PercentCase{7, 7, 7, 0}, PercentCase{-10, 10, 0, 50},
                                           PercentCase{0, INT_MAX, INT_MAX - 1, 99},
                                           PercentCase{INT_MIN, INT_MAX, 0, 50}));

namespace {

class GaugeRedraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        gauge.resize(195, 16);
        gauge.setMaxValue(0);
        gauge.show();
        // The paints that come with showing the window have to be over before the list is cleared,
        // or they would be counted as the test's own.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
        QCoreApplication::processEvents();
        painted.clear();
    }

    // What the conversion run does with the gauge for n files.
    void run(int files)
    {
        gauge.setMaxValue(files);
        for (int i = 0; i < files; ++i)
            gauge.setProgress(i + 1);
        gauge.setProgress(0);
    }

    Gauge gauge;
    // The percentage text of every paint.
    std::vector<QString> painted;
    // Declared last, so that the gauge and the list exist before the recorder is built and outlive
    // it.
    testsupport::PaintRecorder paints{gauge, [this] { painted.push_back(gauge.text()); }};
};

std::vector<QString> percents(std::initializer_list<int> values)
{
    std::vector<QString> texts;
    for (int v : values)
        texts.push_back(QString::number(v) + "%");
    return texts;
}

} // namespace

TEST_F(GaugeRedraws, FourFilesAndThreeFilesDrawEachWholePercentOnceAtOnce)
{
    run(4);
    // The list is compared before events are processed, so each paint must have happened inside
    // the setter. The leading 0 is the paint for the new maximum, the trailing 0 the one for the
    // reset.
    EXPECT_EQ(painted, percents({0, 25, 50, 75, 100, 0}));
    painted.clear();
    run(3);
    EXPECT_EQ(painted, percents({0, 33, 66, 100, 0}));
    painted.clear();
    // The same maximum again draws nothing for it.
    run(3);
    EXPECT_EQ(painted, percents({33, 66, 100, 0}));
    // Nothing was left for the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.size(), 4u);
}

TEST_F(GaugeRedraws, AThousandFilesDrawOnceForTheMaximumOncePerPercentAndOnceForZero)
{
    // Ten files make one percent: progress 1 to 9 still shows 0% and draws nothing, and 10 draws
    // 1%.
    run(1000);
    QCoreApplication::processEvents();
    ASSERT_EQ(painted.size(), 1u + 100u + 1u);
    std::vector<QString> expected{"0%"};
    for (int p = 1; p <= 100; ++p)
        expected.push_back(QString::number(p) + "%");
    expected.push_back("0%");
    EXPECT_EQ(painted, expected);
}

TEST_F(GaugeRedraws, AnEmptyListDrawsNothingAndStaysAtZero)
{
    // SetUp already left maximum and progress at 0, so neither setter changes a value.
    run(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(gauge.text(), "0%");
}

TEST_F(GaugeRedraws, ProgressIsClampedAndAMaximumBelowItPullsItDown)
{
    gauge.setMaxValue(10);
    gauge.setProgress(25);
    EXPECT_EQ(gauge.Progress(), 10);
    gauge.setProgress(-3);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.setProgress(8);
    painted.clear();
    // Progress 8 exceeds the new maximum and becomes 5, which is 100%; both changes show in a
    // single paint.
    gauge.setMaxValue(5);
    EXPECT_EQ(gauge.Progress(), 5);
    EXPECT_EQ(painted, percents({100}));

    // A maximum below the minimum is refused and changes nothing.
    gauge.setMinValue(2);
    EXPECT_THROW(gauge.setMaxValue(1), Exception);
    EXPECT_EQ(gauge.MaxValue(), 5);
    EXPECT_THROW(gauge.setMinValue(6), Exception);
    EXPECT_EQ(gauge.MinValue(), 2);
    EXPECT_EQ(gauge.Progress(), 5);
    // A maximum equal to the minimum is allowed and shows 0%.
    gauge.setMaxValue(2);
    EXPECT_EQ(gauge.Progress(), 2);
    EXPECT_EQ(gauge.text(), "0%");
}

TEST(Gauge, DrawsTheBarInForeColourOverBackColourWithTheTextInTheOtherColour)
{
    Gauge gauge;
    gauge.resize(195, 16);
    gauge.setBackColor(clBlack);
    gauge.setForeColor(clYellow);
    gauge.setMaxValue(4);
    gauge.setProgress(2);
    QImage image = renderOf(gauge);
    // 193 columns inside the border; half of them, 96, are bar.
    EXPECT_EQ(pixel(image, 1, 1), clYellow);
    EXPECT_EQ(pixel(image, 96, 1), clYellow);
    EXPECT_EQ(pixel(image, 97, 1), clBlack);
    EXPECT_EQ(pixel(image, 193, 14), clBlack);
    EXPECT_EQ(pixel(image, 0, 8), clWindowText());
    EXPECT_EQ(pixel(image, 194, 8), clWindowText());
    // Around the centre the text shows in black on the bar and in yellow beside it.
    EXPECT_GT(countNear(image, QRect(70, 2, 27, 12), clBlack), 5);
    // This rectangle starts at column 97, the first beside the bar, while the one above ends at
    // column 96, the bar's last.
    EXPECT_GT(countNear(image, QRect(97, 2, 28, 12), clYellow), 5);

    gauge.setProgress(0);
    image = renderOf(gauge);
    EXPECT_EQ(pixel(image, 1, 1), clBlack);
    gauge.setProgress(4);
    image = renderOf(gauge);
    EXPECT_EQ(pixel(image, 193, 14), clYellow);
}
