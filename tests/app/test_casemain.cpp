/*
 * Drives the program's main window with simulated input and checks its geometry, focus order,
 * dragging, tray behaviour, hover colours and saving. MainWindow gives each of its tests a new
 * window, no settings file at the start and a list that collects the error texts; the
 * parameterised fixtures derive from it and run one test body over a table of rows. The saving
 * tests also use FileWrites, which counts changes to the settings file through inotify, and they
 * destroy the window themselves to see what its destruction does.
 */
#include "app/casemain.h"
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
#include <QTest>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

using namespace platform;

namespace {

// The real main window, built as the program builds it, with no settings file beside the
// test executable. Tests find its controls by their names and drive them with QTest, so every
// handler is reached through the binding the window makes for it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setApplicationTitle(QStringLiteral("Lettrix! 2000"));
        settingsFile = exeFolderOf(executablePath()) + "test_casemain.dat";
        // A file left by an aborted run has to go before the window exists, or its values could
        // replace the designed ones that the tests expect.
        std::filesystem::remove(settingsFile);
        // Set before the window is built, so that an error during construction is collected too.
        setErrorBoxSink([this](const QString&, const QString& text) { errors << text; });
        window = new TForm1;
    }
    void TearDown() override
    {
        // The window goes first: its destruction may save, which would bring the file back after
        // its removal, and may report an error through the sink. A test that has already deleted
        // the window leaves a null pointer here, which delete ignores.
        delete window;
        std::filesystem::remove(settingsFile);
        setErrorBoxSink({});
    }

    // The window's control of this name; a missing one fails the test.
    template <class Control = QWidget> Control* control(const char* name) const
    {
        // The search matches the type as well as the name, so a control of another class counts as
        // missing.
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        if (found == nullptr)
            throw std::logic_error(std::string("no control named ") + name);
        return found;
    }

    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    std::string settingsFile;
    QStringList errors;
    TForm1* window = nullptr;
};

TEST_F(MainWindow, CreationLeavesTheDesignedClientAreaAndCaptions)
{
    // The test assigns nothing to Form1, so building the window must have set it.
    EXPECT_EQ(Form1, window);
    EXPECT_EQ(window->ClientWidth(), 331);
    EXPECT_EQ(window->ClientHeight(), 252);
    EXPECT_EQ(window->Left(), 0);
    EXPECT_EQ(window->Top(), 0);
    // The window's caption ends in a space and the application's title does not; the two are
    // checked apart.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lettrix! 2000 "));
    EXPECT_EQ(control<FillLabel>("title")->Caption(), QStringLiteral("Lettrix! 2000 "));
    EXPECT_EQ(applicationTitle(), QStringLiteral("Lettrix! 2000"));
    EXPECT_EQ(control("title")->geometry(), QRect(13, 0, 20, 110));
    EXPECT_EQ(ExeFolder, exeFolderOf(executablePath()));
    EXPECT_EQ(ExeFolder.back(), '/');
    EXPECT_TRUE(control<RadioButton>("lower")->isChecked());
    EXPECT_FALSE(control<RadioButton>("upper")->isChecked());
    EXPECT_FALSE(control<components::TLEDLabel>("atop")->Lit());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MainWindow, LayoutPlacesStripAndLampForTheClientArea)
{
    // The panel fills what the strip on the left leaves: 35 + 296 is the client width of 331, and
    // 252 is the full client height.
    EXPECT_EQ(control("mp1")->geometry(), QRect(35, 0, 296, 252));
    EXPECT_EQ(control("b1")->y(), 116);
    EXPECT_EQ(control("b2")->y(), 131);
    EXPECT_EQ(control("xbtn")->x(), 273);
    EXPECT_EQ(control("mbtn")->x(), 252);
    EXPECT_EQ(control("tbar")->width(), 252);
    EXPECT_EQ(control("atop")->x(), 206);
    EXPECT_EQ(control("atop")->y(), 234);
}

TEST_F(MainWindow, ControlsCarryTheirDesignNamesAndTabOrder)
{
    for (const char* name :
         {"options", "tic", "PopupMenu1", "GradPan1", "b1", "b2", "title", "Titlebar1", "mp1",
          "atop", "tbar", "mbtn", "xbtn", "upper", "lower", "Button1", "prg", "dlx", "flx"})
        EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(control<QPushButton>("Button1")->text(), QStringLiteral("Lettrix!"));
    EXPECT_EQ(control<GradientButton>("tbar")->Caption(), QStringLiteral("[Orvo Utilities]"));
    EXPECT_FALSE(control("tbar")->isEnabled());
    const QStringList focusable{"GradPan1", "upper", "lower", "Button1", "dlx", "flx"};
    QStringList order;
    QWidget* chain = control("GradPan1");
    // The focus chain is a ring, so the walk ends when it is back at its start. Widgets that are
    // not in the list, such as inner parts of a control, are passed over. Comparing whole lists
    // then catches a missing stop as well as a wrong order.
    do {
        if (focusable.contains(chain->objectName()))
            order << chain->objectName();
        chain = chain->nextInFocusChain();
    } while (chain != control("GradPan1"));
    EXPECT_EQ(order, focusable);
}

// Presses the buttons on the control at `from` with the keys held, moves to `to` and lets go.
void drag(QWidget* surface, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint from,
          QPoint to)
{
    // The buttons go down one after another and all stay down during the move, so a row with two
    // buttons tests them held together. With no button in the set, only the move is sent.
    const Qt::MouseButton each[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    for (Qt::MouseButton button : each)
        if (buttons & button)
            QTest::mousePress(surface, button, keys, from);
    // QTest::mouseMove takes no modifier keys, so the general call is used to carry them.
    QTest::mouseEvent(QTest::MouseMove, surface, Qt::NoButton, keys, to);
    for (Qt::MouseButton button : each)
        if (buttons & button)
            QTest::mouseRelease(surface, button, keys, to);
}

struct SurfaceRow {
    const char* name;
    QPoint press; // a point of the surface itself, not of a control on it
};

// GoogleTest finds this overload by argument-dependent lookup and names the row with it in its
// messages, where it would otherwise print raw bytes.
void PrintTo(const SurfaceRow& row, std::ostream* out)
{
    *out << row.name;
}

class DragSurface : public MainWindow, public ::testing::WithParamInterface<SurfaceRow> {};

TEST_P(DragSurface, MovesTheWindowByTheDistanceFromThePressPoint)
{
    // A start away from the origin shows a shift in both directions.
    window->setLeft(100);
    window->setTop(50);
    const QPoint press = GetParam().press;
    // The shift has a different size and sign on each axis, so swapped or ignored axes would show:
    // from (100, 50), a move by (15, -5) must end at (115, 45).
    drag(control(GetParam().name), Qt::LeftButton, Qt::NoModifier, press, press + QPoint(15, -5));
    EXPECT_EQ(window->pos(), QPoint(115, 45));
}

// The title strip takes no mouse input: a press on it is a press on the panel below.
INSTANTIATE_TEST_SUITE_P(EveryStripAndPanel, DragSurface,
                         ::testing::Values(SurfaceRow{"mp1", {40, 8}},
                                           SurfaceRow{"GradPan1", {3, 3}}, SurfaceRow{"b1", {5, 5}},
                                           SurfaceRow{"b2", {5, 5}}, SurfaceRow{"title", {5, 5}}));

struct DragRow {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers keys;
    bool moves;
};

void PrintTo(const DragRow& row, std::ostream* out)
{
    *out << "buttons " << row.buttons.toInt() << " keys " << row.keys.toInt();
}

class Drag : public MainWindow, public ::testing::WithParamInterface<DragRow> {};

TEST_P(Drag, MovesOnlyWithTheLeftButtonAlone)
{
    window->setLeft(100);
    window->setTop(50);
    // The same shift of (15, -5) as in the surface test, so a row that moves ends at (115, 45) and
    // the others must stay at the start.
    drag(control("mp1"), GetParam().buttons, GetParam().keys, {40, 8}, {55, 3});
    if (GetParam().moves)
        EXPECT_EQ(window->pos(), QPoint(115, 45));
    else
        EXPECT_EQ(window->pos(), QPoint(100, 50));
}

INSTANTIATE_TEST_SUITE_P(ButtonsAndKeys, Drag,
                         ::testing::Values(DragRow{Qt::LeftButton, Qt::NoModifier, true},
                                           DragRow{Qt::LeftButton, Qt::ShiftModifier, false},
                                           DragRow{Qt::LeftButton, Qt::ControlModifier, false},
                                           DragRow{Qt::LeftButton, Qt::AltModifier, false},
                                           DragRow{Qt::RightButton, Qt::NoModifier, false},
                                           DragRow{Qt::MiddleButton, Qt::NoModifier, false},
                                           DragRow{Qt::LeftButton | Qt::RightButton, Qt::NoModifier,
                                                   false},
                                           DragRow{Qt::NoButton, Qt::NoModifier, false}));

// The icon has to be in the tray just while the window is hidden, since it is then the way back to
// it. Both changes are checked straight after the call, without running the event loop.
TEST_F(MainWindow, HideFillsTheTrayAndShowEmptiesItAgain)
{
    auto* tray = control<TrayIcon>("tic");
    showWindow();
    EXPECT_FALSE(tray->Active());
    window->hide();
    EXPECT_TRUE(tray->Active());
    window->show();
    EXPECT_FALSE(tray->Active());
}

TEST_F(MainWindow, WithoutATrayTheHideButtonMinimisesSoTheWindowCanComeBack)
{
    // Stops the test where a tray exists, because the fallback it checks applies only without one.
    ASSERT_FALSE(trayAvailable()) << "the offscreen platform has no notification area";
    showWindow();
    QTest::mouseClick(control("mbtn"), Qt::LeftButton);
    // Qt counts a minimised window as visible, so the two checks together tell minimising from
    // hiding.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

struct HoverRow {
    const char* name;
    const char* hover; // the caption's colour while the mouse is on the button
};

void PrintTo(const HoverRow& row, std::ostream* out)
{
    *out << row.name;
}

class Hover : public MainWindow, public ::testing::WithParamInterface<HoverRow> {};

TEST_P(Hover, StripButtonTakesItsColourWhileTheMouseIsOnIt)
{
    showWindow();
    auto* button = control<GradientButton>(GetParam().name);
    const auto turns = [button](const char* colour) {
        // Runs the event loop until the colour matches or the default timeout ends, because enter
        // and leave events may arrive after the mouse call returns. The messages below then show
        // the colour that was there instead.
        return QTest::qWaitFor([&] { return button->FontColor().name() == QLatin1String(colour); });
    };
    QTest::mouseMove(button);
    EXPECT_TRUE(turns(GetParam().hover)) << button->FontColor().name().toStdString();
    // A point on the panel away from the strip buttons, so that the button gets its leave event.
    QTest::mouseMove(control("mp1"), {100, 100});
    EXPECT_TRUE(turns("#000000")) << button->FontColor().name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(HideAndClose, Hover,
                         ::testing::Values(HoverRow{"xbtn", "#ff0000"},
                                           HoverRow{"mbtn", "#0000ff"}));

// Checking after each click matters: a lamp that flipped on both press and release would be unlit
// again after the first one.
TEST_F(MainWindow, LampClickFlipsTheStateOnce)
{
    auto* lamp = control<components::TLEDLabel>("atop");
    QTest::mouseClick(lamp, Qt::LeftButton);
    EXPECT_TRUE(lamp->Lit());
    QTest::mouseClick(lamp, Qt::LeftButton);
    EXPECT_FALSE(lamp->Lit());
}

// Counts the times a file of a folder is replaced or written to since the watch began.
class FileWrites {
public:
    explicit FileWrites(const std::string& file)
        : name_(std::filesystem::path(file).filename().string()),
          fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The folder is watched, not the file: the file need not exist yet, and a replacement by
        // renaming puts a new file under the name, which a watch on the old one would miss.
        // IN_MOVED_TO reports such a rename, IN_CLOSE_WRITE a file written in place.
        const std::string folder = std::filesystem::path(file).parent_path().string();
        watching_ =
            fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    }
    ~FileWrites()
    {
        // Closing the descriptor also ends its watch.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool watching() const { return watching_; }

    // The events arrive with the system calls that cause them: nothing is awaited.
    int count()
    {
        // The buffer is read as event records, so it needs their alignment. The kernel returns
        // whole events only, never a part of one.
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        // The descriptor does not block: once the queue is empty, read returns -1 and the loop
        // ends.
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The name is padded with zero bytes, and the comparison stops at the first.
                // Events for other files in the folder, such as a temporary file written before a
                // rename, are not counted.
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                // Events differ in length: len covers the name with its padding, so header plus
                // len leads to the next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        // The total since the watch began, not since the last call, so a later call that still
        // gives 1 proves that nothing was added.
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
    // The watch starts before the window is shown, so a write during the restore would be counted
    // as well.
    FileWrites writes(settingsFile);
    ASSERT_TRUE(writes.watching());
    showWindow();
    // Lights the lamp, so that the saved text holds a value that differs from the designed state.
    QTest::mouseClick(control("atop"), Qt::LeftButton);
    EXPECT_TRUE(window->close());
    // The close query and the close handler save the same text: one replacement.
    EXPECT_EQ(writes.count(), 1);
    delete window; // saved since the restore: nothing more
    window = nullptr;
    EXPECT_EQ(writes.count(), 1);
    std::ifstream file(settingsFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // Searched as one piece: the lines must follow each other in this order, each ended by a
    // carriage return and a line feed.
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
    // Set before the first show, so that the restore and the saves after it use this path.
    control<settings::TFormStorage>("options")->IniFileName = unwritable;
    showWindow();
    EXPECT_TRUE(window->close());
    // A failed save must not keep the window open.
    EXPECT_FALSE(window->isVisible());
    delete window; // nothing saved since the restore: the destruction tries again
    window = nullptr;
    // The whole list is compared, so a second report from the close or from the destruction would
    // fail here.
    EXPECT_EQ(errors,
              QStringList{QString::fromStdString("Unable to write to " + unwritable + ".")});
}

TEST(ExeFolder, IsTheFolderPartWithItsFinalSlash)
{
    EXPECT_EQ(exeFolderOf("/opt/tools/lettrix2000"), "/opt/tools/");
    // In the root folder the final slash is the whole folder part and has to stay.
    EXPECT_EQ(exeFolderOf("/lettrix2000"), "/");
}

} // namespace
