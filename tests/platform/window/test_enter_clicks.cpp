/*
 * Sends made-up key presses straight to a push button and compares the running total of its
 * clicked signals after each one, so every row builds on the rows before it.
 */
#include "platform/window/EnterClicks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

// Enter clicks the focused button once a press: a key held down, which the keyboard repeats,
// starts no second run.
TEST(EnterClicks, EachPressOfEnterClicksOnceAndItsRepeatsNever)
{
    QPushButton button(QStringLiteral("Lettrix!"));
    platform::clickOnEnter(&button);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // sendEvent delivers the event before it returns, so the count is already up to date when the
    // row is checked, and the event can live on the stack.
    const auto press = [&](int key, bool repeated, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeated);
        QApplication::sendEvent(&button, &event);
    };
    struct Row {
        int key;
        bool repeated;
        Qt::KeyboardModifiers modifiers;
        int clicksAfter;
    };
    // The total goes 1, 1, 1 for Return and its two repeats, 2, 2 for the keypad's Enter, stays 2
    // for A and reaches 3 with a new Return.
    const Row rows[] = {
        {Qt::Key_Return, false, Qt::NoModifier, 1},   {Qt::Key_Return, true, Qt::NoModifier, 1},
        {Qt::Key_Return, true, Qt::NoModifier, 1},    {Qt::Key_Enter, false, Qt::KeypadModifier, 2},
        {Qt::Key_Enter, true, Qt::KeypadModifier, 2}, {Qt::Key_A, false, Qt::NoModifier, 2},
        {Qt::Key_Return, false, Qt::NoModifier, 3},
    };
    for (const Row& row : rows) {
        press(row.key, row.repeated, row.modifiers);
        EXPECT_EQ(clicks, row.clicksAfter)
            << "key " << row.key << (row.repeated ? ", repeated" : "");
    }
}
