/*
 * Checks how the painted controls behave for keyboard users and assistive tools. The focus frame
 * is tested first as a set of pixels and then as paint, after that on a button and a panel by
 * comparing renders with and without focus. The later tests send keys to a button and query the
 * accessible interfaces for role, name, value and press action. Tests that need focus put their
 * control in a shown, active window; the others use a bare control.
 */
#include "platform/controls/FillLabel.h"
#include "platform/controls/FocusFrame.h"
#include "platform/controls/Gauge.h"
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "tests/platform/controls/render.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Fails on a pixel listed twice, since inverting it a second time would restore it and leave a gap
// in the frame.
std::set<std::pair<int, int>> pixelsOf(const QRect& rect)
{
    std::set<std::pair<int, int>> pixels;
    for (const QPoint& p : focusFramePixels(rect))
        EXPECT_TRUE(pixels.emplace(p.x(), p.y()).second) << p.x() << ", " << p.y() << " twice";
    return pixels;
}

// A shown, active window holding one control, so that the control can hold the focus.
template <class Control> struct Shown {
    Shown()
    {
        window.resize(60, 60);
        // The window is the parent and deletes the control, so the raw pointer is valid as long as
        // this struct lives.
        control = new Control(&window);
        control->setGeometry(5, 5, 40, 30);
        window.show();
        QApplication::setActiveWindow(&window);
        // hasFocus is true only in the active window, so the tests cannot set the focus before
        // this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        control->clearFocus(); // the window gives its first tab stop the focus
    }
    QWidget window;
    Control* control;
};

// The focus frame inverts pixels, which needs an opaque image.
QImage opaqueRenderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Qt keeps the interface and deletes it along with the widget, so callers must not delete it.
QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

TEST(FocusFrame, EveryOtherEdgePixelOnceFromTheTopLeftCorner)
{
    using Pixels = std::set<std::pair<int, int>>;
    // A pixel is covered when it lies on the edge and its x and y distances from the top left
    // corner add up to an even number. In the 4x4 row, (3, 1) gives 4 and is covered, while (3, 2)
    // gives 5 and is not. That is 6 of the 12 edge pixels.
    const std::vector<std::pair<QRect, Pixels>> rows = {
        {QRect(), {}},
        {QRect(4, 7, 1, 1), {{4, 7}}},
        {QRect(0, 0, 3, 3), {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        {QRect(0, 0, 4, 2), {{0, 0}, {2, 0}, {1, 1}, {3, 1}}},
        {QRect(1, 1, 1, 4), {{1, 1}, {1, 3}}},
        {QRect(0, 0, 4, 4), {{0, 0}, {2, 0}, {1, 3}, {3, 3}, {0, 2}, {3, 1}}},
    };
    for (const auto& [rect, expected] : rows)
        EXPECT_EQ(pixelsOf(rect), expected)
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

TEST(FocusFrame, InvertsThePixelsItCovers)
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    {
        // The block ends the painter before the image is read.
        QPainter painter(&image);
        paintFocusFrame(painter, QRect(1, 1, 4, 4));
    }
    // Each channel becomes 255 minus its value: 0, 128, 255 turns into 255, 127, 0. The pixel at
    // (2, 1) is a gap in the dots, and (2, 2) lies inside the edge.
    EXPECT_EQ(pixel(image, 1, 1), QColor(255, 127, 0));
    EXPECT_EQ(pixel(image, 2, 1), QColor(0, 128, 255));
    EXPECT_EQ(pixel(image, 2, 2), QColor(0, 128, 255));
}

TEST(GradientButton, ShowsAFocusFrameOnlyWhileItHasTheFocus)
{
    Shown<GradientButton> shown;
    GradientButton& button = *shown.control;
    button.resize(21, 21);
    const QImage unfocused = opaqueRenderOf(button);
    button.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button.hasFocus());
    const QImage focused = opaqueRenderOf(button);
    // Dotted, three pixels inside the frame; the corner of the face is untouched.
    EXPECT_NE(pixel(focused, 3, 3), pixel(unfocused, 3, 3));
    // One pixel to the right of the first dot is a gap, so the frame is dotted and not a solid
    // line.
    EXPECT_EQ(pixel(focused, 4, 3), pixel(unfocused, 4, 3));
    EXPECT_EQ(pixel(focused, 2, 2), pixel(unfocused, 2, 2));
    button.clearFocus();
    EXPECT_EQ(opaqueRenderOf(button), unfocused);
}

TEST(GradientPanel, ShowsAFocusFrameOnlyForAFocusThatTheTabKeyBrought)
{
    const std::vector<std::pair<Qt::FocusReason, bool>> rows = {
        {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true},
        {Qt::ActiveWindowFocusReason, false}, {Qt::OtherFocusReason, false},
        {Qt::MouseFocusReason, false},
    };
    for (const auto& [reason, shows] : rows) {
        // A new window for each row, so that the reason of an earlier focus cannot carry over.
        Shown<GradientPanel> shown;
        GradientPanel& panel = *shown.control;
        panel.setFocusPolicy(Qt::TabFocus);
        const QImage unfocused = opaqueRenderOf(panel);
        panel.setFocus(reason);
        // Without this, a row that expects no frame would also pass if the panel had not taken the
        // focus at all.
        ASSERT_TRUE(panel.hasFocus());
        EXPECT_EQ(opaqueRenderOf(panel) != unfocused, shows) << reason;
        // The panel's frame begins two pixels in from the corner, where the button's begins three
        // pixels in.
        EXPECT_EQ(pixel(opaqueRenderOf(panel), 2, 2) != pixel(unfocused, 2, 2), shows) << reason;
    }
}

TEST(GradientPanel, KeepsTheFrameWhenTheWindowGivesTheFocusBack)
{
    Shown<GradientPanel> shown;
    GradientPanel& panel = *shown.control;
    panel.setFocusPolicy(Qt::TabFocus);
    const QImage unfocused = opaqueRenderOf(panel);
    panel.setFocus(Qt::TabFocusReason);
    const QImage focused = opaqueRenderOf(panel);
    panel.clearFocus();
    // A focus that returns with the window says nothing about how it was first gained, so the
    // reason before it decides. After the Tab key the frame comes back; after the mouse, below, it
    // stays away.
    panel.setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(opaqueRenderOf(panel), focused);
    panel.clearFocus();
    panel.setFocus(Qt::MouseFocusReason);
    panel.clearFocus();
    panel.setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(opaqueRenderOf(panel), unfocused);
}

TEST(GradientButton, SpaceAndEnterClickItOtherKeysAndRepeatsDoNot)
{
    const std::vector<std::pair<Qt::Key, int>> rows = {
        {Qt::Key_Space, 1}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1},
        {Qt::Key_A, 0},     {Qt::Key_Escape, 0}, {Qt::Key_Tab, 0},
    };
    for (const auto& [key, clicks] : rows) {
        GradientButton button;
        int clicked = 0;
        button.OnClick = [&](QObject* sender) {
            EXPECT_EQ(sender, &button);
            ++clicked;
        };
        QTest::keyPress(&button, key);
        // The last argument marks the event as an auto-repeat, as a held key sends it. The count
        // is checked after both events, so Space must give 1 + 0 = 1. No key release is sent, so
        // the click comes from the press.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&button, &repeat);
        EXPECT_EQ(clicked, clicks) << key;
    }
}

TEST(GradientButton, IsAPushButtonWhosePressActionClicksItFromTheEventLoop)
{
    GradientButton button;
    button.setCaption(QStringLiteral("X"));
    int clicked = 0;
    button.OnClick = [&](QObject*) { ++clicked; };
    QAccessibleInterface* face = accessible(&button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PushButton);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("X"));
    button.setAccessibleName(QStringLiteral("Close"));
    // A name set explicitly takes the place of the caption.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Close"));
    EXPECT_TRUE(face->state().focusable);

    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The action only queues the click; OnClick runs once the events are processed.
    EXPECT_EQ(clicked, 0) << "not inside the assistive tool's call";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked, 1);

    button.setEnabled(false);
    // The same interface is asked again, so the list of actions follows the button's current
    // state.
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Neither a direct click nor a key gets through, and the count stays at the 1 from before.
    button.click();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked, 1) << "a disabled button raises no events";
}

TEST(Gauge, IsAProgressBarWhoseValueIsThePercentageItShows)
{
    Gauge gauge;
    QAccessibleInterface* face = accessible(&gauge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // Each row holds the maximum, the progress and the expected percentage. The fraction is cut,
    // not rounded: 2 of 3 is 66.67 and reads 66. A maximum of 0 reads 0 instead of dividing by it.
    const std::vector<std::pair<std::pair<int, int>, int>> rows = {
        {{0, 0}, 0}, {{8, 2}, 25}, {{3, 2}, 66}, {{3, 3}, 100}, {{7, 0}, 0}};
    for (const auto& [setting, percent] : rows) {
        gauge.setMaxValue(setting.first);
        gauge.setProgress(setting.second);
        EXPECT_EQ(value->currentValue().toInt(), percent) << setting.first << " " << setting.second;
        EXPECT_EQ(face->text(QAccessible::Value), QString::number(percent) + QLatin1Char('%'));
    }
    // The last row left the progress at 0, so a 40 that got through would show here.
    value->setCurrentValue(40);
    EXPECT_EQ(gauge.Progress(), 0) << "only the program moves the gauge";
}

TEST(PaintedControls, LabelsAndPanelsReadTheirCaptions)
{
    FillLabel label;
    label.setCaption(QStringLiteral("O R V O S O F T"));
    GradientPanel panel;
    panel.setCaption(QStringLiteral("Panel"));
    const std::vector<std::pair<QWidget*, QAccessible::Role>> rows = {
        {&label, QAccessible::StaticText}, {&panel, QAccessible::Pane}};
    for (const auto& [widget, role] : rows) {
        QAccessibleInterface* face = accessible(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), role);
    }
    // The caption is read out as it stands, with the blanks between its letters.
    EXPECT_EQ(accessible(&label)->text(QAccessible::Name), QStringLiteral("O R V O S O F T"));
    EXPECT_EQ(accessible(&panel)->text(QAccessible::Name), QStringLiteral("Panel"));
    panel.setAccessibleName(QStringLiteral("Brand strip"));
    EXPECT_EQ(accessible(&panel)->text(QAccessible::Name), QStringLiteral("Brand strip"));
}
