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
#include "settings/Placement.h"

#include <QApplication>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/inotify.h>
#include <unistd.h>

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

// Counts the times a file of a folder is replaced or written to since the watch began.
class FileWrites {
public:
    explicit FileWrites(const std::string& file)
        : name_(std::filesystem::path(file).filename().string()),
          fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        watching_ =
            fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    }
    ~FileWrites()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool watching() const { return watching_; }

    // The events arrive with the system calls that cause them: nothing is awaited.
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

private:
    std::string name_;
    int fd_;
    bool watching_ = false;
    int count_ = 0;
};

TEST_F(MainWindow, ClosingReplacesTheSettingsFileOncePerSave)
{
    FileWrites writes(settingsFile);
    ASSERT_TRUE(writes.watching());
    window->show();
    window->atopClick(window->atop);
    EXPECT_TRUE(window->close());
    // The close query and the close handler save; each save is one replacement.
    EXPECT_EQ(writes.count(), 2);
    delete window; // saved since the restore: nothing more
    window = nullptr;
    EXPECT_EQ(writes.count(), 2);
    std::ifstream file(settingsFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(text.find("Visible=0\r\nlower_Checked=True\r\nupper_Checked=False\r\n"
                        "atop_Lit=True\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenIsReportedOncePerClose)
{
    // Under a plain file nothing can be created, not even by root.
    std::ofstream(settingsFile) << "not a folder";
    const std::string unwritable = settingsFile + "/test_casemain.dat";
    window->options->IniFileName = unwritable;
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    delete window; // nothing saved since the restore: the destruction tries again
    window = nullptr;
    EXPECT_EQ(errors,
              QStringList{QString::fromStdString("Unable to write to " + unwritable + ".")});
}

TEST(ExeFolder, IsTheFolderPartWithItsFinalSlash)
{
    EXPECT_EQ(exeFolderOf("/opt/tools/lettrix2000"), "/opt/tools/");
    EXPECT_EQ(exeFolderOf("/lettrix2000"), "/");
}

} // namespace
