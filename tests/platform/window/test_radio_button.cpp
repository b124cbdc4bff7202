/*
 * Checks the Checked property of RadioButton and how the keyboard moves through a group. Buttons
 * under one parent exclude each other, yet the checked one can also be cleared by writing false,
 * which leaves none checked. The tests write through the property name or setCheckedState and then
 * look at every button of the group, since a change to one may change the others.
 */
#include "platform/window/RadioButton.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Goes through the property system as a caller that knows only the name would. Property names are
// case-sensitive, so this is not Qt's own "checked".
bool checkedOf(QObject& button)
{
    return button.property("Checked").toBool();
}

} // namespace

TEST(RadioButton, CheckedByNameSetsOneAndClearsTheOtherOnTheSameParent)
{
    QWidget panel, otherPanel;
    auto* lower = new RadioButton("lowercase", &panel);
    auto* upper = new RadioButton("UPPERCASE", &panel);
    auto* elsewhere = new RadioButton("elsewhere", &otherPanel);
    // Checked under another parent beforehand, to show that the changes in the panel leave it
    // alone.
    elsewhere->setProperty("Checked", true);

    // setProperty returns true only for a declared property. An undeclared name would become a
    // dynamic property and return false, so this also proves that Checked is declared.
    EXPECT_TRUE(lower->setProperty("Checked", true));
    EXPECT_TRUE(checkedOf(*lower));
    EXPECT_FALSE(checkedOf(*upper));
    upper->setProperty("Checked", true);
    EXPECT_FALSE(checkedOf(*lower));
    EXPECT_TRUE(checkedOf(*upper));
    EXPECT_TRUE(checkedOf(*elsewhere));
}

TEST(RadioButton, SettingTheCheckedOneFalseClearsItAndTheGroupStillWorksAfterwards)
{
    QWidget panel;
    panel.resize(200, 60);
    auto* lower = new RadioButton("lowercase", &panel);
    auto* upper = new RadioButton("UPPERCASE", &panel);
    upper->move(0, 30);
    lower->setCheckedState(true);

    // As a settings file can have it: both false.
    lower->setProperty("Checked", false);
    upper->setProperty("Checked", false);
    EXPECT_FALSE(lower->isChecked());
    EXPECT_FALSE(upper->isChecked());
    // Qt will not uncheck the checked button of an auto-exclusive group. Clearing has to get round
    // that, and if it left exclusivity off, the click below would leave two buttons checked.
    EXPECT_TRUE(lower->autoExclusive());

    // A click, and setting one true, still check exactly one.
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(5, upper->height() / 2));
    EXPECT_TRUE(upper->isChecked());
    EXPECT_FALSE(lower->isChecked());
    lower->setCheckedState(true);
    EXPECT_TRUE(lower->isChecked());
    EXPECT_FALSE(upper->isChecked());
}

TEST(RadioButton, TabEntersTheGroupAtItsCheckedButtonOrAtTheFirstWhenNoneIs)
{
    struct Case {
        const char* checked; // after lowercase was: the button checked, or none
        const char* entered;
    };
    for (const Case& c : {Case{"lowercase", "lowercase"}, Case{"UPPERCASE", "UPPERCASE"},
                          Case{nullptr, "UPPERCASE"}}) {
        SCOPED_TRACE(c.checked ? c.checked : "none");
        QWidget panel;
        auto* before = new QPushButton("before", &panel);
        auto* upper = new RadioButton("UPPERCASE", &panel);
        auto* lower = new RadioButton("lowercase", &panel);
        auto* after = new QPushButton("after", &panel);
        QWidget::setTabOrder(before, upper);
        // The explicit order puts UPPERCASE ahead of lowercase, so UPPERCASE is the one to enter
        // when none is checked.
        QWidget::setTabOrder(upper, lower);
        QWidget::setTabOrder(lower, after);
        // Checked first in every case, so "none" means a group whose checked button was cleared,
        // not one that was never used.
        lower->setCheckedState(true);
        if (!c.checked)
            lower->setCheckedState(false);
        else if (upper->text() == c.checked)
            upper->setCheckedState(true);
        panel.show();
        QApplication::setActiveWindow(&panel);
        // Without an active window there is no application focus widget, and the lines below would
        // read through a null pointer.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        // The focus widget is only known as a QWidget, hence the text by property name.
        EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), c.entered);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << "the group is one stop";
        QTest::keyClick(after, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), c.entered);
    }
}
