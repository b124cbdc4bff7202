#include "casemain.h"
#include "components/LED.h"
#include "platform/controls/FillLabel.h"
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "platform/system/Executable.h"
#include "platform/window/Application.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/RadioButton.h"
#include "platform/window/TrayIcon.h"

#include <QApplication>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The real main window, built as the program builds it, with no settings file beside the
// test executable.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setApplicationTitle(QStringLiteral("Lettrix! 2000"));
        settingsFile = exeFolderOf(executablePath()) + "test_casemain.dat";
        std::filesystem::remove(settingsFile);
        setErrorBoxSink([this](const QString&, const QString& text) { errors << text; });
        window = new TForm1;
    }
    void TearDown() override
    {
        delete window;
        std::filesystem::remove(settingsFile);
        setErrorBoxSink({});
    }

    std::string settingsFile;
    QStringList errors;
    TForm1* window = nullptr;
};

TEST_F(MainWindow, CreationLeavesTheDesignedClientAreaAndCaptions)
{
    EXPECT_EQ(Form1, window);
    EXPECT_EQ(window->ClientWidth(), 331);
    EXPECT_EQ(window->ClientHeight(), 252);
    EXPECT_EQ(window->Left(), 0);
    EXPECT_EQ(window->Top(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lettrix! 2000 "));
    EXPECT_EQ(window->title->Caption(), QStringLiteral("Lettrix! 2000 "));
    EXPECT_EQ(applicationTitle(), QStringLiteral("Lettrix! 2000"));
    EXPECT_EQ(window->title->geometry(), QRect(13, 0, 20, 110));
    EXPECT_EQ(ExeFolder, exeFolderOf(executablePath()));
    EXPECT_EQ(ExeFolder.back(), '/');
    EXPECT_TRUE(window->lower->isChecked());
    EXPECT_FALSE(window->upper->isChecked());
    EXPECT_FALSE(window->atop->Lit());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MainWindow, LayoutPlacesStripAndLampForTheClientArea)
{
    EXPECT_EQ(window->mp1->geometry(), QRect(35, 0, 296, 252));
    EXPECT_EQ(window->b1->y(), 116);
    EXPECT_EQ(window->b2->y(), 131);
    EXPECT_EQ(window->xbtn->x(), 273);
    EXPECT_EQ(window->mbtn->x(), 252);
    EXPECT_EQ(window->tbar->width(), 252);
    EXPECT_EQ(window->atop->x(), 206);
    EXPECT_EQ(window->atop->y(), 234);
}

TEST_F(MainWindow, ControlsCarryTheirDesignNamesAndTabOrder)
{
    for (const char* name :
         {"options", "tic", "PopupMenu1", "GradPan1", "b1", "b2", "title", "Titlebar1", "mp1",
          "atop", "tbar", "mbtn", "xbtn", "upper", "lower", "Button1", "prg", "dlx", "flx"})
        EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window->Button1->text(), QStringLiteral("Lettrix!"));
    EXPECT_EQ(window->tbar->Caption(), QStringLiteral("[Orvo Utilities]"));
    EXPECT_FALSE(window->tbar->isEnabled());
    const QStringList focusable{"GradPan1", "upper", "lower", "Button1", "dlx", "flx"};
    QStringList order;
    QWidget* chain = window->GradPan1;
    do {
        if (focusable.contains(chain->objectName()))
            order << chain->objectName();
        chain = chain->nextInFocusChain();
    } while (chain != window->GradPan1);
    EXPECT_EQ(order, focusable);
}

struct DragRow {
    ShiftState shift;
    bool moves;
};

class Drag : public MainWindow, public ::testing::WithParamInterface<DragRow> {};

TEST_P(Drag, MovesByTheDistanceFromThePressPointOnlyWithTheLeftButtonAlone)
{
    window->setLeft(100);
    window->setTop(50);
    window->FormMouseDown(window->mp1, MouseButton::mbLeft, ssLeft, 40, 8);
    window->FormMouseMove(window->mp1, GetParam().shift, 55, 3);
    if (GetParam().moves)
        EXPECT_EQ(window->pos(), QPoint(115, 45));
    else
        EXPECT_EQ(window->pos(), QPoint(100, 50));
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndKeys, Drag,
                         ::testing::Values(DragRow{ssLeft, true}, DragRow{ssLeft | ssShift, false},
                                           DragRow{ssLeft | ssCtrl, false},
                                           DragRow{ssLeft | ssAlt, false}, DragRow{ssRight, false},
                                           DragRow{ssMiddle, false},
                                           DragRow{ssLeft | ssRight, false}, DragRow{0, false}));

TEST_F(MainWindow, HideFillsTheTrayAndShowEmptiesItAgain)
{
    window->show();
    EXPECT_FALSE(window->tic->Active());
    window->FormHide(window);
    EXPECT_TRUE(window->tic->Active());
    window->FormShow(window);
    EXPECT_FALSE(window->tic->Active());
}

TEST_F(MainWindow, WithoutATrayTheHideButtonMinimisesSoTheWindowCanComeBack)
{
    ASSERT_FALSE(trayAvailable()) << "the offscreen platform has no notification area";
    window->show();
    window->mbtnClick(window->mbtn);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindow, HoverColoursOfTheStripButtons)
{
    window->xbtnMouseEnter(window->xbtn);
    EXPECT_EQ(window->xbtn->FontColor(), QColor(255, 0, 0));
    window->xbtnMouseLeave(window->xbtn);
    EXPECT_EQ(window->xbtn->FontColor(), QColor(0, 0, 0));
    window->mbtnMouseEnter(window->mbtn);
    EXPECT_EQ(window->mbtn->FontColor(), QColor(0, 0, 255));
    window->mbtnMouseLeave(window->mbtn);
    EXPECT_EQ(window->mbtn->FontColor(), QColor(0, 0, 0));
}

TEST_F(MainWindow, LampClickFlipsTheStateOnce)
{
    window->atopClick(window->atop);
    EXPECT_TRUE(window->atop->Lit());
    window->atopClick(window->atop);
    EXPECT_FALSE(window->atop->Lit());
}

TEST(ExeFolder, IsTheFolderPartWithItsFinalSlash)
{
    EXPECT_EQ(exeFolderOf("/opt/tools/lettrix2000"), "/opt/tools/");
    EXPECT_EQ(exeFolderOf("/lettrix2000"), "/");
}

} // namespace
