#include "platform/window/RadioButton.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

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
    elsewhere->setProperty("Checked", true);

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
    EXPECT_TRUE(lower->autoExclusive());

    // A click, and setting one true, still check exactly one.
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(5, upper->height() / 2));
    EXPECT_TRUE(upper->isChecked());
    EXPECT_FALSE(lower->isChecked());
    lower->setCheckedState(true);
    EXPECT_TRUE(lower->isChecked());
    EXPECT_FALSE(upper->isChecked());
}
