/*
 * Runs TFormStorage inside a whole window against a real settings file. The order matters:
 * TestForm is built, finishLoading runs its creation handler, which names the file and restores, a
 * show restores again, an allowed close saves, and destruction saves if nothing was saved since
 * the last restore. The fixture supplies a made-up screen and a temporary file, and gathers error
 * texts in place of boxes. Tables of cases cover placement and properties, and small tmpfs mounts
 * make saving fail even for root.
 */
#include "platform/system/Exception.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/Form.h"
#include "platform/window/Screen.h"
#include "settings/Placement.h"
#include "tests/support/Folder.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

using namespace settings;
using namespace std::string_literals;

namespace {

// A radio button whose Checked can also clear it, beside the button's own "checked".
class Radio : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setCheckedState)
public:
    using QRadioButton::QRadioButton;
    void setCheckedState(bool checked)
    {
        if (checked) {
            setChecked(true);
            return;
        }
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
        // exclusivity is lifted for the one call. It has to return afterwards, or checking one
        // button would no longer clear the other.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
};

// Stands for a widget with a property of its own. It starts unlit, so a lit lamp after a restore
// shows that the file was read.
class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Lit READ Lit WRITE setLit)
public:
    using QWidget::QWidget;
    bool Lit() const { return lit_; }
    void setLit(bool lit) { lit_ = lit; }

private:
    bool lit_ = false;
};

// The main window's settings in small: two options on one panel, a lamp, the storage as the
// design sets it, and a creation handler that names the file and restores.
class TestForm : public platform::Form {
public:
    // Only the layout is set up here. Reading the file waits for OnCreate, so a test can still
    // change the options or handlers between construction and finishLoading.
    explicit TestForm(const std::string& file)
    {
        auto* panel = new QWidget(this);
        panel->setObjectName("mp1");
        upper = new Radio(panel);
        upper->setObjectName("upper");
        lower = new Radio(panel);
        lower->setObjectName("lower");
        // The design's default. A restore that finds no usable value leaves lower checked and
        // upper clear.
        lower->setChecked(true);
        atop = new Lamp(panel);
        atop->setObjectName("atop");
        options = new TFormStorage(this);
        options->setObjectName("options");
        options->IniSection = "MAIN";
        // Only the position is restored; the rectangle in the file also has a size, but the window
        // keeps its own.
        options->Options = {fpPosition};
        options->setPreventResize(true);
        options->StoredProps = {"lower.Checked", "upper.Checked", "atop.Lit"};
        // The caption bar remover takes the caption away while the window loads.
        setWindowStyle(windowStyle() & ~platform::ws::WS_CAPTION);
        // This is the client size. The frame adds 8 each way, which gives the outer 339 x 260 that
        // the expected rectangles use. The caption must be gone by now, or the height would
        // include it.
        resize(331, 252);
        OnCreate = [this, file](QObject*) {
            // Sets the corner that remains when the file holds no usable position, so it has to
            // come before the restore.
            move(0, 0);
            options->IniFileName = file;
            options->RestoreSettings();
        };
        // Together with the save after the close query, this makes a normal close try to save
        // twice.
        OnClose = [this](QObject*, platform::CloseAction&) { options->SaveSettings(); };
    }

    // Width and height, whereas the file stores right and bottom edges: the outer rectangle 120,
    // 90, 339, 260 is written as 120,90,459,350.
    QRect outer() const { return {Left(), Top(), Width(), Height()}; }

    // The form owns these through their parents, so the pointers are good only while it lives.
    Radio* upper;
    Radio* lower;
    Lamp* atop;
    TFormStorage* options;
};

// What a close at (120, 90) with upper checked and the lamp lit writes. Each rectangle appears
// under a key with the screen size and under a plain one, and the dot of a stored property becomes
// an underscore in its key. Lines end in CR LF, and the comparisons are exact.
const std::string exampleFile = "[MAIN]\r\n"
                                "Flags=0\r\n"
                                "ShowCmd=1\r\n"
                                "PixelsPerInch=96\r\n"
                                "MinMaxPos(1024x768)=-1,-1,-1,-1\r\n"
                                "MinMaxPos=-1,-1,-1,-1\r\n"
                                "NormPos(1024x768)=120,90,459,350\r\n"
                                "NormPos=120,90,459,350\r\n"
                                "Visible=0\r\n"
                                "lower_Checked=False\r\n"
                                "upper_Checked=True\r\n"
                                "atop_Lit=True\r\n";

class FormStorage : public ::testing::Test {
protected:
    // Both hooks are global to the process, and the sink holds this fixture's address, so TearDown
    // has to remove them before the fixture goes.
    void SetUp() override
    {
        useScreen(1024, 768, 96);
        platform::setErrorBoxSink(
            [this](const QString&, const QString& text) { errors.push_back(text.toStdString()); });
    }
    void TearDown() override
    {
        platform::setScreenMetricsProvider({});
        platform::setErrorBoxSink({});
    }

    static void useScreen(int width, int height, int pixelsPerInch)
    {
        platform::setScreenMetricsProvider([=] {
            // The last rectangle is the work area, here the whole screen with no panel.
            return platform::ScreenMetrics{width, height, pixelsPerInch, {0, 0, width, height}};
        });
    }

    // Creates the window as the program does: loading ends, the creation handler restores.
    std::unique_ptr<TestForm> start()
    {
        auto form = std::make_unique<TestForm>(file);
        form->finishLoading();
        return form;
    }

    // Shows the window and lets the queued work after the show run.
    static void show(TestForm& form)
    {
        form.show();
        QApplication::processEvents();
    }

    std::string fileText() const { return testsupport::readFile(file); }

    // Has to be declared before file, whose initial value is taken from it.
    testsupport::TemporaryFolder temp;
    std::string file = temp.at("lettrix2000.dat");
    // The texts that would have appeared in error boxes, in order.
    std::vector<std::string> errors;
};

TEST_F(FormStorage, FirstStartHasNoFileAndTheFirstCloseWritesEveryKeyInOrder)
{
    auto form = start();
    show(*form);
    EXPECT_EQ(form->outer().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(form->lower->isChecked());
    EXPECT_FALSE(form->upper->isChecked());
    EXPECT_FALSE(form->atop->Lit());
    // Neither the restore nor the show may create the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));

    form->move(120, 90);
    form->upper->setChecked(true);
    form->atop->setLit(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(fileText(), exampleFile);
    EXPECT_TRUE(form->options->SavedSinceRestore());
    form.reset(); // saved since the last restore: nothing more at destruction
    EXPECT_EQ(fileText(), exampleFile);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormStorage, DestructionSavesOnlyWhenNothingWasSavedSinceTheLastRestore)
{
    auto form = start();
    show(*form);
    form.reset();
    // Visible tells which save wrote the file: 1 comes from the destruction of a window still on
    // show, while a close writes 0.
    EXPECT_NE(fileText().find("Visible=1\r\n"), std::string::npos);

    form = start();
    // Saved while hidden, so the file says Visible=0 at this point. The 1 found at the end must
    // come from a second save at destruction.
    form->options->SaveSettings();
    show(*form); // the restore before the show clears the saved state
    EXPECT_FALSE(form->options->SavedSinceRestore());
    form.reset();
    EXPECT_NE(fileText().find("Visible=1\r\n"), std::string::npos);

    // Before the first restore a save leaves the file alone.
    testsupport::writeFile(file, exampleFile);
    // finishLoading is never called here, so the creation handler does not run and nothing has
    // been restored.
    TestForm unread(file);
    EXPECT_FALSE(unread.options->RestoredOnce());
    unread.options->SaveSettings();
    EXPECT_EQ(fileText(), exampleFile);
}

TEST_F(FormStorage, AnotherScreenSizeUsesThePlainKeysAndAddsItsOwn)
{
    testsupport::writeFile(file, exampleFile);
    useScreen(1280, 1024, 96);
    auto form = start();
    show(*form);
    // There are no keys for 1280x1024 yet, so the plain NormPos supplies the corner.
    EXPECT_EQ(form->outer(), QRect(120, 90, 339, 260));
    EXPECT_TRUE(form->upper->isChecked());
    EXPECT_TRUE(form->atop->Lit());

    form->move(200, 100);
    form->close();
    // The keys of the other screen size stay untouched, the plain ones are overwritten in place,
    // and the new size's keys go to the end of the section. The right edge is 200 + 339 = 539, the
    // bottom 100 + 260 = 360.
    EXPECT_EQ(fileText(), "[MAIN]\r\n"
                          "Flags=0\r\n"
                          "ShowCmd=1\r\n"
                          "PixelsPerInch=96\r\n"
                          "MinMaxPos(1024x768)=-1,-1,-1,-1\r\n"
                          "MinMaxPos=-1,-1,-1,-1\r\n"
                          "NormPos(1024x768)=120,90,459,350\r\n"
                          "NormPos=200,100,539,360\r\n"
                          "Visible=0\r\n"
                          "lower_Checked=False\r\n"
                          "upper_Checked=True\r\n"
                          "atop_Lit=True\r\n"
                          "MinMaxPos(1280x1024)=-1,-1,-1,-1\r\n"
                          "NormPos(1280x1024)=200,100,539,360\r\n");

    // Back at the first size its own keys win over the plain ones.
    form.reset();
    useScreen(1024, 768, 96);
    form = start();
    // The plain key now says 200,100, so 120,90 can only have come from the key for this size.
    EXPECT_EQ(form->outer().topLeft(), QPoint(120, 90));
}

// One stored text and the outer rectangle it must lead to. Where nothing usable is stored, the
// corner stays at (0, 0). A key for the current screen size is preferred but falls through to the
// plain one when empty.
struct PlacementCase {
    const char* name;
    std::string keys; // lines below [MAIN]
    QRect outer;      // with the window at (0, 0), 339 x 260 before the restore
    QSize screen = {1024, 768};
};

class RestoredPlacement : public FormStorage,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RestoredPlacement, TakesTheCornerOnlyAndKeepsTheWindowOnTheScreen)
{
    useScreen(GetParam().screen.width(), GetParam().screen.height(), 96);
    // The properties stand below the placement keys, so a damaged placement line must not stop the
    // reading of what follows.
    testsupport::writeFile(file, "[MAIN]\r\n" + GetParam().keys + "lower_Checked=False\r\n" +
                                     "upper_Checked=True\r\n");
    auto form = start();
    EXPECT_EQ(form->outer(), GetParam().outer);
    // The stored properties come back whatever happens to the placement.
    EXPECT_TRUE(form->upper->isChecked());
}

// The corner is judged with the window's own size. At 685,508 it just fits, as 685 + 339 = 1024
// and 508 + 260 = 768. At 800,100 it does not, as 800 + 339 = 1139, although the stored right edge
// of 1000 would fit. A right edge left of the left edge voids the whole rectangle, and so does a
// PixelsPerInch other than the screen's; 0x60 is accepted because it is 96.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredPlacement,
    ::testing::Values(
        PlacementCase{"Whole", "NormPos=120,90,459,350\r\n", {120, 90, 339, 260}},
        PlacementCase{"Blanks", "NormPos= 120 , 90 ,459, 350\r\n", {120, 90, 339, 260}},
        // Right and bottom default to the current right and bottom edges.
        PlacementCase{"TwoNumbers", "NormPos=10,20\r\n", {10, 20, 339, 260}},
        PlacementCase{"Zeros", "NormPos=0,0,0,0\r\n", {0, 0, 339, 260}},
        PlacementCase{"RightBeforeLeft", "NormPos=300,10,200,400\r\n", {0, 0, 339, 260}},
        PlacementCase{"Garbage", "NormPos=a,b\r\n", {0, 0, 339, 260}},
        PlacementCase{
            "OtherResolution", "PixelsPerInch=120\r\nNormPos=120,90,459,350\r\n", {0, 0, 339, 260}},
        PlacementCase{"ResolutionInHex",
                      "PixelsPerInch=0x60\r\nNormPos=120,90,459,350\r\n",
                      {120, 90, 339, 260}},
        PlacementCase{"OtherSizeOnly", "NormPos(640x480)=120,90,459,350\r\n", {0, 0, 339, 260}},
        PlacementCase{"EmptySizedKeyFallsBack",
                      "NormPos(1024x768)=\r\nNormPos=5,6,344,266\r\n",
                      {5, 6, 339, 260}},
        PlacementCase{"OtherCase", "NORMPOS=120,90,459,350\r\n", {120, 90, 339, 260}},
        // The size is the window's own, whatever the rectangle's.
        PlacementCase{"Smaller", "NormPos=500,500,501,501\r\n", {500, 500, 339, 260}},
        PlacementCase{"Larger", "NormPos=200,100,600,400\r\n", {200, 100, 339, 260}},
        PlacementCase{"FillsTheScreen", "NormPos=0,0,1024,768\r\n", {0, 0, 339, 260}},
        PlacementCase{"LargerThanTheScreen", "NormPos=10,5,1032,770\r\n", {10, 5, 339, 260}},
        PlacementCase{"BottomRightCorner", "NormPos=685,508,700,520\r\n", {685, 508, 339, 260}},
        PlacementCase{"BeyondInt", "NormPos=0,0,99999999999,-5\r\n", {0, 0, 339, 260}},
        // A corner that would put part of the window off the screen gives the default.
        PlacementCase{"FitsOnlyAtTheStoredSize", "NormPos=800,100,1000,300\r\n", {0, 0, 339, 260}},
        PlacementCase{"PartlyOffTheScreen", "NormPos=900,100,1239,360\r\n", {0, 0, 339, 260}},
        PlacementCase{"AboveTheScreen", "NormPos=100,-20,439,240\r\n", {0, 0, 339, 260}},
        // A screen smaller than the window: its own size at the screen's corner.
        PlacementCase{"SmallScreen", "NormPos=20,10,348,232\r\n", {0, 0, 339, 260}, {320, 240}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RestoredPlacementRule, OnADesktopSmallerThanTheWindowItStaysAtItsSizeInTheCorner)
{
    const QRect desktop(0, 30, 320, 210); // a panel above
    // 339 x 260 does not fit into 320 x 210. The window is not shrunk; it goes to the desktop's
    // corner, which is (0, 30) here and not (0, 0).
    EXPECT_EQ(restoredPlacement(QPoint(0, 30), {0, 0, 339, 260}, desktop), QRect(0, 30, 339, 260));
    // Without a stored corner the current one counts, but (40, 50) gives way to the desktop's
    // corner for the same reason.
    EXPECT_EQ(restoredPlacement(std::nullopt, {40, 50, 339, 260}, desktop), QRect(0, 30, 339, 260));
    // On a desktop with enough room the window stays where it is.
    EXPECT_EQ(restoredPlacement(std::nullopt, {40, 50, 339, 260}, {0, 0, 1024, 768}),
              QRect(40, 50, 339, 260));
}

struct PropertiesCase {
    const char* name;
    std::string keys;
    // Expected after the restore. Before it, lower is true and the other two are false, so those
    // values in a row can mean that nothing was applied.
    bool lower, upper, lit;
};

class RestoredProperties : public FormStorage,
                           public ::testing::WithParamInterface<PropertiesCase> {};

TEST_P(RestoredProperties, AppliesFalseAndTrueInAnyCaseInEntryOrder)
{
    testsupport::writeFile(file, GetParam().keys);
    // Not shown, so the creation handler's restore is the only one at work.
    auto form = start();
    EXPECT_EQ(form->lower->isChecked(), GetParam().lower);
    EXPECT_EQ(form->upper->isChecked(), GetParam().upper);
    EXPECT_EQ(form->atop->Lit(), GetParam().lit);
}

// Only the words true and false count, with blanks around them allowed; 0 and 1 leave the
// defaults. When both are true, lower is set first and upper then clears it through exclusivity.
// Both false works because the Checked setter can clear a button, which Qt's own setter would
// refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredProperties,
    ::testing::Values(
        PropertiesCase{"Upper", "[MAIN]\r\nlower_Checked=False\r\nupper_Checked=True\r\n", false,
                       true, false},
        PropertiesCase{"AnyCase", "[MAIN]\r\nlower_Checked=TRUE\r\natop_Lit= tRuE \r\n", true,
                       false, true},
        PropertiesCase{"DigitsKeepTheValue", "[MAIN]\r\nlower_Checked=0\r\nupper_Checked=1\r\n",
                       true, false, false},
        PropertiesCase{"BothTrueLaterWins",
                       "[MAIN]\r\nlower_Checked=True\r\nupper_Checked=True\r\n", false, true,
                       false},
        PropertiesCase{"BothFalse", "[MAIN]\r\nlower_Checked=False\r\nupper_Checked=False\r\n",
                       false, false, false},
        PropertiesCase{"NamesInOtherCase",
                       "[main]\r\nLOWER_CHECKED=false\r\nUpper_checked=true\r\n", false, true,
                       false},
        PropertiesCase{"OtherSection", "[OTHER]\r\nlower_Checked=False\r\nupper_Checked=True\r\n",
                       true, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FormStorage, SavingKeepsTheFilesOwnSpellingOfNamesAndAddsNoSecondKey)
{
    testsupport::writeFile(file, "[main]\r\nNORMPOS=120,90,459,350\r\n");
    auto form = start();
    form->options->SaveSettings();
    const std::string text = fileText();
    // rfind with position 0 tests only the start of the text. The file's own section and key names
    // stay, and missing keys follow them.
    EXPECT_EQ(text.rfind("[main]\r\nNORMPOS=120,90,459,350\r\nFlags=0\r\n", 0), 0u) << text;
    // The search is case-sensitive, so NORMPOS does not match, and neither does the key with the
    // screen size, which has a bracket before the equals sign.
    EXPECT_EQ(text.find("NormPos="), std::string::npos) << text;
}

TEST_F(FormStorage, EntriesResolveByNameWithoutRegardToCaseAndKeysUseTheDeclaredNames)
{
    TestForm form(file);
    // Replaced before loading finishes, because that is when entries are weeded out. Those without
    // a dot, with an empty side or with an unknown component go. "upper.NoSuch" stays: its
    // component exists, though the property does not.
    form.options->StoredProps = {"LOWER . checked", "nodot",    ".Lit",        "atop.",
                                 "nobody.Lit",      "Atop.LIT", "upper.NoSuch"};
    form.finishLoading();
    EXPECT_EQ(form.options->StoredProps,
              (QStringList{"LOWER . checked", "Atop.LIT", "upper.NoSuch"}));
    form.lower->setChecked(true);
    form.atop->setLit(true);
    form.options->SaveSettings();
    // "checked" as spelt is the button's own property; the lamp's is found by its letters.
    EXPECT_NE(fileText().find("Visible=0\r\nlower_checked=True\r\natop_Lit=True\r\n"),
              std::string::npos)
        << fileText();
}

TEST_F(FormStorage, RestoresBeforeTheShowHandlerAndSavesAroundTheCloseAndDestroyHandlers)
{
    testsupport::writeFile(file, exampleFile);
    std::vector<std::string> trace;
    const QString path = QString::fromStdString(file);
    // The file's existence serves as the sign that a save took place, which is why the test
    // removes the file before each step it watches.
    auto saved = [&] { return QFile::exists(path) ? " after save" : " before save"; };
    bool allowClose = false;
    auto form = std::make_unique<TestForm>(file);
    form->OnShow = [&](QObject*) {
        trace.push_back(form->atop->Lit() ? "show after restore" : "show before restore");
    };
    form->OnCloseQuery = [&](QObject*, bool& canClose) {
        trace.push_back("query"s + saved());
        canClose = allowClose;
    };
    form->OnClose = nullptr; // only the close query saves here
    form->OnDestroy = [&](QObject*) { trace.push_back("destroy"s + saved()); };
    form->finishLoading();
    // Undoes what the creation restore set. If the show handler sees the lamp lit, a further
    // restore ran before it.
    form->atop->setLit(false);
    show(*form);

    std::remove(file.c_str());
    EXPECT_FALSE(form->close()); // refused: nothing saved
    EXPECT_FALSE(QFile::exists(path));
    allowClose = true;
    // With the close handler taken off, the file can only come from the save that follows an
    // allowed query.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(path));

    std::remove(file.c_str());
    // Marks the settings as not saved again, so the destruction has a reason to write the file.
    form->options->RestoreSettings();
    form.reset();
    // Both queries find no file, so saving waits for the handler's consent. At destruction the
    // save comes first, and the destroy handler already finds the file.
    EXPECT_EQ(trace, (std::vector<std::string>{"show after restore", "query before save",
                                               "query before save", "destroy after save"}));
}

TEST_F(FormStorage, ResizeLockHoldsAVisibleWindowOnlyAndAllowsNoMaximise)
{
    auto form = start();
    // Preventing resizes also takes the maximise box away, before the window is first shown.
    EXPECT_FALSE(form->windowStyle() & platform::ws::WS_MAXIMIZEBOX);
    show(*form);
    // Equal minimum and maximum sizes are what holds the window; hiding it must set them apart
    // again.
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_EQ(form->maximumSize(), form->size());
    form->hide();
    EXPECT_NE(form->minimumSize(), form->maximumSize());

    // Hidden, the window takes the stored corner at the next show, at its own size, and is
    // held at that size.
    testsupport::writeFile(file, "[MAIN]\r\nNormPos=10,10,410,310\r\n");
    show(*form);
    // The stored rectangle is 400 x 300, from 410 - 10 and 310 - 10, and only its corner is used.
    EXPECT_EQ(form->outer(), QRect(10, 10, 339, 260));
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_EQ(form->maximumSize(), form->size());
}

TEST_F(FormStorage, DamagedAndBinaryFilesAreReadWithoutHarmAndKeptWhenSaving)
{
    // The s suffix keeps the zero bytes; as a plain literal the text would end at the first of
    // them. "[MAIN" lacks its bracket, so it must not pass for the section.
    std::string junk = "\xff\xfe\0\0[MAIN\r\n=\r\n[]\r\n\x01\x02=\x03\n"s;
    // 7919 is odd, so the remainders run through all 256 byte values, 16 times in 4096 steps. The
    // junk is thus the same on every run.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    // "True" followed by a zero byte is not true, and neither are 100000 letters, so both buttons
    // keep their defaults. The last line must still be read without a line end.
    junk += "\r\n[MAIN]\r\nNormPos=\0\0\0,20\r\nupper_Checked=True\0\r\nlower_Checked="s +
            std::string(100000, 'x') + "\r\natop_Lit=True"s; // no final line end
    testsupport::writeFile(file, junk);
    auto form = start();
    // "\0\0\0" is no number: left keeps its current value, top becomes 20.
    EXPECT_EQ(form->outer(), QRect(0, 20, 339, 260));
    EXPECT_TRUE(form->lower->isChecked());
    EXPECT_TRUE(form->atop->Lit());

    form->options->SaveSettings();
    const std::string text = fileText();
    const std::size_t section = junk.find("\r\n[MAIN]\r\n");
    // The 10 is the length of the searched text: two line ends of 2 and the 6 characters of
    // [MAIN]. Everything up to there must survive byte for byte.
    EXPECT_EQ(text.substr(0, section + 10), junk.substr(0, section + 10));
    // The damaged values are replaced where they stood, with 20 + 260 = 280 as the bottom edge,
    // and missing keys follow after them.
    EXPECT_NE(text.find("\r\nNormPos=0,20,339,280\r\nupper_Checked=False\r\nlower_Checked=True"
                        "\r\natop_Lit=True\r\nFlags=0\r\n"),
              std::string::npos);
}

// A folder that cannot be written even by root: a tmpfs mounted read-only, or a full one.
class MountedFolder {
public:
    // Mounting needs privileges that a test run may lack. A failure is kept as a reason and not
    // thrown, so that the fixture can skip the test.
    explicit MountedFolder(const std::string& folder, const char* size) : folder_(folder)
    {
        const std::string options = "size="s + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        // Read at once, since a later call could overwrite errno.
        if (!mounted_)
            reason_ = "cannot mount a tmpfs here: "s + std::strerror(errno);
    }
    ~MountedFolder()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    bool makeReadOnly()
    {
        // A remount changes the flags of the existing mount, so its files stay, and source and
        // type are not needed.
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the file system to the last byte.
    void fill() const
    {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // Once a whole block no longer goes in, single bytes use up what may be left.
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string reason_;
};

// The settings file on a small tmpfs of the test's own, holding the example file.
class FormStorageOnTmpfs : public FormStorage {
protected:
    // The base goes first for its screen and error sink. The mount has to precede the file, which
    // would otherwise lie hidden beneath it. A skip returns from here and leaves out the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        FormStorage::SetUp();
        QDir().mkpath(QString::fromStdString(folder));
        mount = std::make_unique<MountedFolder>(folder, "64k");
        if (!mount->mounted())
            GTEST_SKIP() << mount->reason();
        file = folder + "/lettrix2000.dat";
        testsupport::writeFile(file, exampleFile);
    }
    void TearDown() override
    {
        // Unmounted while the temporary folder still exists, so that its removal does not meet a
        // mounted file system.
        mount.reset();
        FormStorage::TearDown();
    }

    // temp belongs to the base class and is therefore ready when this is initialised.
    const std::string folder = temp.at("tmpfs");
    std::unique_ptr<MountedFolder> mount;
};

TEST_F(FormStorageOnTmpfs, ReadOnlyFolderReportsTheErrorWritesNothingAndStillCloses)
{
    // Only now, because the example file had to be written to the folder first.
    ASSERT_TRUE(mount->makeReadOnly()) << std::strerror(errno);

    auto form = start();
    show(*form);
    form->move(300, 300);
    EXPECT_TRUE(form->close()); // the close query and the close handler both try
    EXPECT_FALSE(form->options->SavedSinceRestore());
    form.reset(); // nothing saved since the restore: the destruction tries once more
    // One close, one box.
    EXPECT_EQ(errors, (std::vector<std::string>{"Unable to write to " + file + "."}));
    EXPECT_EQ(fileText(), exampleFile);
}

TEST_F(FormStorage, EveryCloseReportsItsFailedSaveOnceAndASaveOutsideACloseThrows)
{
    // A plain file stands where the path needs a folder, so saving fails for every user and
    // without a mount.
    testsupport::writeFile(temp.at("plain"), "not a folder");
    file = temp.at("plain/lettrix2000.dat");
    const std::string error = "Unable to write to " + file + ".";
    auto form = start();
    for (const std::size_t closes : {1u, 2u}) {
        show(*form); // the restore before the show ends the close before it
        EXPECT_TRUE(form->close());
        EXPECT_FALSE(form->isVisible());
        // Expects as many copies of the text as there were closes: each failed close adds one, not
        // one for each attempt.
        EXPECT_EQ(errors, std::vector<std::string>(closes, error));
    }
    form.reset(); // still in the second close
    EXPECT_EQ(errors.size(), 2u);

    // A close that the close handler puts off while a run ends, asked for again afterwards.
    errors.clear();
    form = start();
    show(*form);
    bool running = true;
    // Replaces the form's own handler. The first close is put off, the second saves.
    form->OnClose = [&](QObject*, platform::CloseAction& action) {
        if (running)
            action = platform::CloseAction::caNone;
        else
            form->options->SaveSettings();
    };
    EXPECT_FALSE(form->close());
    running = false;
    EXPECT_TRUE(form->close());
    // The postponed close and its repetition count as one, so the failure is reported once.
    EXPECT_EQ(errors, std::vector<std::string>{error});

    form = start();
    // No close is under way, so the error goes to the caller as an exception. The second call
    // shows that an earlier failure does not silence the next.
    EXPECT_THROW(form->options->SaveSettings(), platform::Exception);
    EXPECT_THROW(form->options->SaveSettings(), platform::Exception);
}

TEST_F(FormStorageOnTmpfs, FullDiskLeavesTheOldFileWhole)
{
    // Filled before the window starts, which is possible because starting only reads.
    mount->fill();

    auto form = start();
    form->move(300, 300);
    try {
        form->options->SaveSettings();
        // Reached only when the save did not throw.
        ADD_FAILURE() << "the save reported no error";
    } catch (const platform::Exception& e) {
        // The message itself has no full stop; only the error box adds one.
        EXPECT_EQ(e.message().toStdString(), "Unable to write to " + file);
    }
    EXPECT_EQ(fileText(), exampleFile);
    // The listing includes hidden entries, so a partly written file left beside the old one would
    // show up here.
    EXPECT_EQ(QDir(QString::fromStdString(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"filler", "lettrix2000.dat"}));
}

} // namespace

#include "test_form_storage.moc"
