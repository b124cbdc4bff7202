/*
 * Checks the main window as a keyboard user or an assistive tool meets it: the role and name of
 * its controls, the Tab order in both directions, and the lamp worked without a mouse. The fixture
 * shows and activates the window before each test, because focus and key input depend on that. It
 * also collects error box texts and fails a test that caused one.
 */
#include "app/casemain.h"
#include "browse/DirectoryTree.h"
#include "browse/FileList.h"
#include "components/LED.h"
#include "platform/controls/FillLabel.h"
#include "platform/controls/Gauge.h"
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "platform/system/Executable.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/RadioButton.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// The real main window, shown and active, with no settings file beside the test executable.
class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        settingsFile = exeFolderOf(executablePath()) + "test_casemain_access.dat";
        std::filesystem::remove(settingsFile);
        setErrorBoxSink([this](const QString&, const QString& text) { errors << text; });
        window = new TForm1;
        window->show();
        QApplication::setActiveWindow(window);
        // If the window does not become active, this fatal failure in SetUp skips the test body;
        // TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        delete window;
        std::filesystem::remove(settingsFile);
        setErrorBoxSink({});
        // Checked last, so that an error reported during the window's destruction counts too.
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    bool staysOnTop() const
    {
        // Asks the native window's flags, not the widget's, so the answer is what the platform was
        // given. The handle exists because SetUp has shown the window.
        return window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    }

    std::string settingsFile;
    QStringList errors;
    TForm1* window = nullptr;
};

struct Seen {
    QWidget* control;
    QAccessible::Role role;
    QString name;
};

TEST_F(ShownWindow, AssistiveToolsSeeEveryControlByRoleAndName)
{
    const std::vector<Seen> rows = {
        {window, QAccessible::Window, "Lettrix! 2000 "},
        {window->GradPan1, QAccessible::Pane, "Brand strip"},
        {window->b1, QAccessible::StaticText, "O R V O S O F T"},
        {window->b2, QAccessible::StaticText, "by the Lettrix team"},
        {window->title, QAccessible::StaticText, "Lettrix! 2000 "},
        {window->mbtn, QAccessible::PushButton, "Hide to tray"},
        {window->xbtn, QAccessible::PushButton, "Close"},
        {window->atop, QAccessible::CheckBox, "Always On Top"},
        {window->prg, QAccessible::ProgressBar, "Progress"},
        {window->dlx, QAccessible::Tree, "Folders"},
        {window->flx, QAccessible::List, "Files"},
    };
    for (const Seen& row : rows) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.control);
        // A missing interface ends the test, as the next lines use the pointer; a wrong role or
        // name is recorded and the other rows are still checked.
        ASSERT_NE(face, nullptr) << row.control->objectName().toStdString();
        EXPECT_EQ(face->role(), row.role) << row.control->objectName().toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), row.name)
            << row.control->objectName().toStdString();
    }
}

TEST_F(ShownWindow, TabGoesThroughTheDesignedStopsThenTheLampAndTheStripButtons)
{
    ASSERT_EQ(QApplication::focusWidget(), window->GradPan1) << "the window's first focus";
    // The radio buttons are one stop, the checked one.
    const std::vector<QWidget*> stops = {window->lower, window->Button1, window->dlx,
                                         window->flx,   window->atop,    window->mbtn,
                                         window->xbtn,  window->GradPan1};
    // Each key goes to the widget that has the focus at that moment, so one wrong stop can make
    // the later ones fail too; the first failure is the one to read.
    for (QWidget* stop : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), stop) << stop->objectName().toStdString();
    }
    // The forward walk ended on GradPan1, the last entry, so the way back starts one before it, at
    // xbtn, and ends on lower.
    for (auto stop = stops.rbegin() + 1; stop != stops.rend(); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), *stop) << (*stop)->objectName().toStdString();
    }
}

TEST_F(ShownWindow, TheLampsToggleAndSpaceSetTheWindowOnTopAsAClickDoes)
{
    QAccessibleActionInterface* lamp =
        QAccessible::queryAccessibleInterface(window->atop)->actionInterface();
    lamp->doAction(QAccessibleActionInterface::toggleAction());
    // Polls with the event loop running, so a toggle that takes effect only after doAction returns
    // passes as well.
    QTRY_VERIFY(window->atop->Lit());
    EXPECT_TRUE(staysOnTop());
    window->atop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->atop, Qt::Key_Space);
    // The lamp was lit through the accessibility action, so a key that puts it out shows that both
    // work on the same state.
    EXPECT_FALSE(window->atop->Lit());
    EXPECT_FALSE(staysOnTop());
}

} // namespace
