/*
 * Exercises Form as its users see it: outer and client sizes, the order of handlers and signals
 * around show, close and destruction, and sizes, states and focus that come from the window
 * system. The tests hang lambdas on the handler members, record each call in a list or counter and
 * compare that at the end. Error texts go to a sink in place of a dialog. Where the window system
 * has to answer first, a test waits or runs the event loop before it looks.
 */
#include "platform/system/Exception.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/Form.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

using namespace platform;

TEST(Form, RemovingTheCaptionKeepsTheOuterRectangleSoTheClientGrows)
{
    Form form;
    form.resize(331, 252);
    const int outer = form.Height();
    const int caption = form.captionHeight();
    // The client area gains exactly what the caption gives up: with a caption of 26 it would grow
    // from 252 to 278 while the outer height stays. Taking those 26 off the outer height then
    // brings the client back to 252.
    form.setWindowStyle(form.windowStyle() & ~ws::WS_CAPTION);
    EXPECT_EQ(form.Height(), outer);
    EXPECT_EQ(form.ClientHeight(), 252 + caption);
    form.setHeight(form.Height() - caption);
    EXPECT_EQ(form.ClientHeight(), 252);
}

TEST(Form, CloseRunsQueryThenCloseAndAnErrorInCloseStillCloses)
{
    std::vector<std::string> order;
    QString reported;
    // The sink refers to a local variable and outlives this test, which is why it is taken out
    // again at the end.
    setErrorBoxSink([&](const QString&, const QString& text) { reported = text; });
    Form form;
    form.OnCloseQuery = [&](QObject*, bool&) { order.push_back("query"); };
    form.OnClose = [&](QObject*, CloseAction&) {
        order.push_back("close");
        throw Exception("Unable to write to /x");
    };
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(order, (std::vector<std::string>{"query", "close"}));
    // The full stop is not in the thrown message; the error box adds it.
    EXPECT_EQ(reported, "Unable to write to /x.");
    setErrorBoxSink({});
}

TEST(Form, EmitsItsMomentsBesideTheHandlers)
{
    std::vector<std::string> order;
    // On the heap so that the form can be destroyed before the list is compared, with the list
    // still alive to take the last entries.
    auto form = std::make_unique<Form>();
    bool allow = false;
    form->OnShow = [&](QObject*) { order.push_back("OnShow"); };
    // allow is captured by reference, so the same handler refuses the first close and permits the
    // second.
    form->OnCloseQuery = [&](QObject*, bool& canClose) {
        order.push_back("OnCloseQuery");
        canClose = allow;
    };
    form->OnDestroy = [&](QObject*) { order.push_back("OnDestroy"); };
    QObject::connect(form.get(), &Form::showing, [&] { order.push_back("showing"); });
    QObject::connect(form.get(), &Form::closeQueried, [&](bool canClose) {
        order.push_back(canClose ? "closeQueried allowed" : "closeQueried refused");
    });
    QObject::connect(form.get(), &Form::destroying, [&] { order.push_back("destroying"); });
    form->show();
    EXPECT_FALSE(form->close());
    allow = true;
    EXPECT_TRUE(form->close());
    form.reset();
    // The signals do not all stand on the same side: showing and destroying come before their
    // handlers, closeQueried after its handler, because it carries the answer given there.
    EXPECT_EQ(order, (std::vector<std::string>{"showing", "OnShow", "OnCloseQuery",
                                               "closeQueried refused", "OnCloseQuery",
                                               "closeQueried allowed", "destroying", "OnDestroy"}));
}

TEST(Form, AHeldSizeUndoesASizeThatTheWindowSystemGivesIt)
{
    Form form;
    form.resize(331, 252);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.holdSize(QSize(331, 252));
    // The window system gives the window another size, as another program's request would.
    form.windowHandle()->resize(500, 400);
    // The form puts its size back when the resize event arrives, not during the call above, so
    // this check repeats while events run.
    QTRY_COMPARE(form.size(), QSize(331, 252));
    form.releaseSize();
    form.resize(200, 100);
    EXPECT_EQ(form.size(), QSize(200, 100));
}

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    // The last character is compared with the full stop, 0x2e. The "l" of "full" is 0x6c and gets
    // one; "!" is 0x21 and sorts before it, and a full stop does not sort after itself. Empty text
    // stays empty.
    EXPECT_EQ(errorBoxText("Disk full"), "Disk full.");
    EXPECT_EQ(errorBoxText("Done."), "Done.");
    EXPECT_EQ(errorBoxText("Really!"), "Really!");
    EXPECT_EQ(errorBoxText(""), "");
}

TEST(Form, ResizeHandlerRunsAtOnceForAHiddenWindowButNotWhileLoading)
{
    Form form;
    int resizes = 0;
    form.OnResize = [&](QObject*) { ++resizes; };
    form.setClientWidth(200);
    EXPECT_EQ(resizes, 0);
    form.finishLoading();
    form.setClientWidth(331);
    form.setClientHeight(252);
    // One call for the width and one for the height. The change to 200 during loading is not made
    // up for when loading finishes.
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(form.ClientWidth(), 331);
}

TEST(Form, BroughtToFrontAfterHidingItIsActiveWithItsFocusedControlFocusedAgain)
{
    Form form;
    auto* button = new QPushButton(QStringLiteral("_"), &form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    button->setFocus(Qt::TabFocusReason);
    form.hide();
    // Confirms that hiding really took the activation away; otherwise the checks at the end would
    // prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    form.show();
    form.bringToFront();
    // Checked with no waiting, so bringToFront has to have activated the window by the time it
    // returns.
    EXPECT_EQ(QApplication::activeWindow(), &form);
    EXPECT_TRUE(button->hasFocus());
}

TEST(Form, WithoutMaximiseTheWindowTurnsDownMaximisedAndFullScreen)
{
    for (const Qt::WindowState asked : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << asked << ", allowed " << allowed);
            Form form;
            form.setMaximizeAllowed(allowed);
            form.resize(331, 252);
            form.move(120, 90);
            form.show();
            const WindowPlacement normal = form.placement();
            form.setWindowState(asked);
            // Lets the new state, or the form's refusal of it, take effect before the checks.
            QApplication::processEvents();
            // Comparing two truth values covers both cases in one line: when allowed the state
            // must be the one asked for and the size another, when not allowed the reverse.
            EXPECT_EQ(form.windowState() == asked, allowed);
            EXPECT_EQ(form.size() == QSize(331, 252), !allowed);
            // Whatever state the window is in, its placement is the normal rectangle.
            EXPECT_EQ(form.placement().normalRect, normal.normalRect);
        }
    }
}
