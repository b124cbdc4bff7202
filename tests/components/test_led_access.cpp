/*
 * Checks how the labelled lamp serves assistive tools and the keyboard: the name read out, the
 * check box state, toggling and the focus frame. The tests reach the lamp through the
 * accessibility interface Qt returns for it, and see the effect there, in the lamp's own state or
 * in its OnClick handler. A toggle asked for through that interface takes effect only once the
 * event loop runs, while key presses act at once. The focus frame is found by comparing renders of
 * the lamp with and without focus.
 */
#include "components/AccessibleLED.h"
#include "components/LED.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace components;

namespace {

QImage opaqueRenderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // The render flags leave out the background, so pixels the lamp does not paint keep this white
    // and two renders can be compared point by point.
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Columns that hold a pixel changed between the two images.
std::pair<int, int> changedColumns(const QImage& a, const QImage& b)
{
    // Both stay at -1 when the images are equal. The outer loop goes by column, so first is the
    // leftmost and last the rightmost change.
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

} // namespace

TEST(LEDCaption, ReadsWithoutTheMnemonicMarks)
{
    // Marks are read from the left: in &&&Top the first two make one ampersand and the third marks
    // the T. A mark with nothing after it is dropped.
    const std::vector<std::pair<QString, QString>> rows = {
        {"Always On Top", "Always On Top"},
        {"Always &On Top", "Always On Top"},
        {"Salt && Pepper", "Salt & Pepper"},
        {"&&&Top", "&Top"},
        {"End&", "End"},
        {"", ""},
    };
    for (const auto& [caption, reading] : rows)
        EXPECT_EQ(captionWithoutMnemonic(caption), reading) << caption.toStdString();
}

TEST(LEDLabel, IsACheckBoxNamedByItsCaptionAndCheckedWhileLit)
{
    TLEDLabel lamp;
    lamp.setCaption(QStringLiteral("Always &On Top"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&lamp);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Always On Top"));
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    lamp.setLit(true);
    EXPECT_TRUE(face->state().checked);
    lamp.setLit(false);
    EXPECT_FALSE(face->state().checked);
}

TEST(LEDLabel, ToggleActionKeysAndClickRunTheClickHandlerOnlyWhileEnabled)
{
    TLEDLabel lamp;
    int clicks = 0;
    lamp.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &lamp);
        lamp.setLit(!lamp.Lit());
        ++clicks;
    };
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(&lamp)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks, 0) << "not inside the assistive tool's call";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(lamp.Lit());

    // Space, Return and Enter each click, 1 + 3 = 4; X and the auto-repeated Space add nothing.
    QTest::keyClick(&lamp, Qt::Key_Space);
    QTest::keyClick(&lamp, Qt::Key_Return);
    QTest::keyClick(&lamp, Qt::Key_Enter);
    QTest::keyClick(&lamp, Qt::Key_X);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&lamp, &repeat);
    EXPECT_EQ(clicks, 4);

    lamp.setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    lamp.click();
    QTest::keyClick(&lamp, Qt::Key_Space);
    EXPECT_EQ(clicks, 4);
}

TEST(LEDLabel, ShowsAFocusFrameAroundItsCaptionOnlyWhileFocused)
{
    QWidget window;
    window.resize(120, 40);
    auto* lamp = new TLEDLabel(&window);
    lamp->setGeometry(5, 5, 97, 17);
    lamp->setCaption(QStringLiteral("Top"));
    lamp->setFocusPolicy(Qt::TabFocus);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Becoming active can give the lamp the focus, so it is taken away before the first render.
    lamp->clearFocus();
    const QImage unfocused = opaqueRenderOf(*lamp);
    lamp->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lamp->hasFocus());
    const auto [first, last] = changedColumns(unfocused, opaqueRenderOf(*lamp));
    // Just around the caption: it starts 15 pixels in, past the lamp and the gap.
    EXPECT_EQ(first, 14);
    // The frame ends near the short caption, not at the right edge of the 97 wide label.
    EXPECT_GT(last, 20);
    EXPECT_LT(last, 50);
    lamp->clearFocus();
    EXPECT_EQ(opaqueRenderOf(*lamp), unfocused);
}
