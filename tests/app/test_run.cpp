#include "app/casemain.h"
#include "browse/FileSys.h"
#include "conversion/CaseMapping.h"
#include "platform/controls/Gauge.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Executable.h"
#include "platform/window/Application.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/RadioButton.h"
#include "tests/support/Command.h"
#include "tests/support/ExfatVolume.h"
#include "tests/support/Folder.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/RefusedRenames.h"
#include "tests/support/ShownNames.h"
#include "tests/support/interpose/FailingReaddir.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/TraceIntf.h"
#include "trace/ViewerLink.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> contentsOf(const fs::path& folder)
{
    std::map<std::string, std::string> byName;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        byName[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return byName;
}

std::multiset<std::string> valuesOf(const std::map<std::string, std::string>& byName)
{
    std::multiset<std::string> values;
    for (const auto& [name, content] : byName)
        values.insert(content);
    return values;
}

// Reads each real error box as it shows, then presses its OK.
class BoxReader {
public:
    BoxReader()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                details << box->detailedText();
                box->accept();
            }
        });
        poll_.start(10);
    }

    QStringList texts;
    QStringList details;

private:
    QTimer poll_;
};

// The real window, shown offscreen, on a folder of its own; no trace viewer anywhere.
class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = root / "Work Folder";
        fs::create_directories(folder);
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", (root / "runtime").c_str());
        qputenv("TRACE_VIEWER_USER_CONFIG", (root / "client.ini").c_str());
        qputenv("TRACE_VIEWER_SYSTEM_CONFIG", (root / "viewer.ini").c_str());
        platform::setApplicationTitle(QStringLiteral("Lettrix! 2000"));
        platform::setErrorBoxSink([this](const QString& caption, const QString& text) {
            errors << caption + QStringLiteral(": ") + text;
        });
        settingsFile = exeFolderOf(platform::executablePath()) + "test_app_run.dat";
        fs::remove(settingsFile);
        fs::remove(journalFile());
    }
    void TearDown() override
    {
        delete window;
        delete trace;
        platform::setErrorBoxSink({});
        fs::remove(settingsFile);
        fs::remove(journalFile());
    }

    void addFile(const std::string& name)
    {
        std::ofstream(folder / name, std::ios::binary) << "content of " << name;
    }

    void openOn(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            addFile(name);
        open();
    }

    void open()
    {
        trace = new TraceClientScope(traceLimit);
        window = new TForm1;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->dlx->selectFolder(folder.string());
        ASSERT_EQ(window->dlx->FolderPath(), folder.string());
    }

    std::vector<std::string> listed() const { return window->flx->Items(); }
    std::string journalFile() const
    {
        return settingsFile.substr(0, settingsFile.size() - 4) + ".undo";
    }

    const testsupport::TemporaryFolder temp{"lettrix-run"};
    const fs::path root{temp.path()};
    fs::path folder;
    std::string settingsFile;
    QStringList errors;
    std::chrono::milliseconds traceLimit = trace::kViewerTimeout;
    TraceClientScope* trace = nullptr;
    TForm1* window = nullptr;
};

// Every file a run could not rename is counted; the first few are named.
TEST_F(Run, ManyFilesThatKeepTheirNamesAreCountedInOneBox)
{
    for (int i = 0; i < 8; ++i) {
        addFile("f" + std::to_string(i) + ".txt");
        addFile("F" + std::to_string(i) + ".TXT");
    }
    open();
    window->Button1->click();
    EXPECT_EQ(errors, QStringList{"Lettrix! 2000: 8 files kept their names:\n"
                                  "F0.TXT: a file named f0.txt already exists\n"
                                  "F1.TXT: a file named f1.txt already exists\n"
                                  "F2.TXT: a file named f2.txt already exists\n"
                                  "F3.TXT: a file named f3.txt already exists\n"
                                  "F4.TXT: a file named f4.txt already exists\n"
                                  "and 3 more."});
}

// The real box: a few names in its text, every one in its details, where they can be copied.
TEST_F(Run, TheFailureBoxHoldsEveryNameInItsDetails)
{
    platform::setErrorBoxSink({});
    for (int i = 0; i < 30; ++i) {
        addFile("f" + std::to_string(i) + ".txt");
        addFile("F" + std::to_string(i) + ".TXT");
    }
    open();
    BoxReader box;
    window->Button1->click();
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_TRUE(box.texts[0].startsWith("30 files kept their names:\nF0.TXT: a file named"));
    EXPECT_TRUE(box.texts[0].endsWith("\nand 25 more."));
    const QStringList details = box.details[0].split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(details.size(), 31);
    EXPECT_EQ(details[0], "30 files kept their names:");
    EXPECT_EQ(details[30], "F9.TXT: a file named f9.txt already exists");
}

// Names that would write a second header and a second file into the box, were they shown as they
// are: each is one item of the box's text and of its details.
TEST_F(Run, NamesThatCouldWriteTheBoxAreOneItemEach)
{
    platform::setErrorBoxSink({});
    const auto names = testsupport::namesThatCouldBreakText();
    for (const testsupport::ShownNameRow& row : names) {
        addFile(row.name);
        addFile(conversion::lowerCaseName(row.name));
    }
    open();
    BoxReader box;
    window->Button1->click();
    ASSERT_EQ(box.texts.size(), 1);
    const QStringList lines = box.details[0].split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << box.details[0].toStdString();
    EXPECT_EQ(lines[0], "4 files kept their names:");
    for (const testsupport::ShownNameRow& row : names)
        EXPECT_EQ(lines.filter(row.shown + QStringLiteral(": a file named ")).size(), 1)
            << row.shown.toStdString();
    EXPECT_EQ(box.texts[0], box.details[0].chopped(1) + u'.');
}

TEST_F(Run, AReadOnlyMountKeepsEveryNameAndTheBoxSaysWhy)
{
    if (const std::string reason = testsupport::ReadOnlyBind::unavailableReason(); !reason.empty())
        GTEST_SKIP() << reason;
    addFile("ONE.TXT");
    addFile("TWO.TXT");
    const testsupport::ReadOnlyBind readOnly(folder.string());
    open();
    window->Button1->click();
    EXPECT_EQ(listed(), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_EQ(window->prg->MaxValue(), 2);
    EXPECT_EQ(window->prg->Progress(), 0);
    EXPECT_EQ(errors, QStringList{"Lettrix! 2000: 2 files kept their names:\n"
                                  "ONE.TXT: the volume is read-only\n"
                                  "TWO.TXT: the volume is read-only."});
}

// A folder whose read fails part-way, as a failing disk's does, is not taken for the files read
// so far: the list shows none and says why, and a click renames nothing and says so.
TEST_F(Run, AFolderWhoseReadFailsPartWayListsNoFileAndARunRenamesNothing)
{
    const std::vector<std::string> names{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"};
    for (const std::string& name : names)
        addFile(name);
    {
        const testsupport::ReaddirFailure failure(folder.string(), 4, EIO);
        ASSERT_TRUE(failure.failing());
        open();
        EXPECT_TRUE(listed().empty());
        ASSERT_EQ(window->flx->model()->rowCount(), 1);
        EXPECT_EQ(window->flx->model()->index(0, 0).data().toString(),
                  "cannot be read: input/output error");
        window->Button1->click();
    }
    EXPECT_EQ(testsupport::namesIn(folder.string()), names);
    EXPECT_EQ(errors, QStringList{QString::fromStdString(
                          "Lettrix! 2000: No file was renamed: " + folder.string() +
                          " cannot be read: input/output error.")});
}

// A card shown in the list can be unmounted, and the program goes on where the card was.
TEST_F(Run, AShownCardCanBeUnmounted)
{
    if (const std::string reason = testsupport::ExfatVolume::unavailableReason(); !reason.empty())
        GTEST_SKIP() << "exFAT volume: " << reason;
    testsupport::ExfatVolume card;
    folder = card.root() + "/Photos";
    fs::create_directories(folder);
    addFile("IMG_0001.JPG");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    open();
    EXPECT_EQ(platform::currentFolder(), "/");
    window->Button1->click();
    ASSERT_EQ(listed(), (std::vector<std::string>{"img_0001.jpg"}));

    const auto unmount = testsupport::runCommand({testsupport::findTool("umount"), card.root()});
    EXPECT_EQ(unmount.status, 0) << unmount.output;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->dlx->FolderPath() != folder.string(); }));
    EXPECT_TRUE(listed().empty());
    window->Button1->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The item can be chosen while a journal is there and no run goes; Ctrl+Z on the window is it.
TEST_F(Run, CtrlZTakesTheRunBackWhileTheJournalIsThere)
{
    openOn({"My Notes.TXT"});
    EXPECT_FALSE(window->UndoLastRun1->isEnabled());
    window->Button1->click();
    ASSERT_EQ(listed(), std::vector<std::string>{"my notes.txt"});
    EXPECT_TRUE(window->UndoLastRun1->isEnabled());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(listed(), std::vector<std::string>{"My Notes.TXT"});
    EXPECT_FALSE(window->UndoLastRun1->isEnabled());
    EXPECT_FALSE(fs::exists(journalFile()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(Run, NeitherOptionCheckedConvertsToUpperCase)
{
    openOn({"quiet.txt"});
    window->lower->setCheckedState(false);
    window->upper->setCheckedState(false);
    QTest::keyClick(window->Button1, Qt::Key_Space);
    EXPECT_EQ(listed(), (std::vector<std::string>{"QUIET.TXT"}));
}

TEST_F(Run, FilesAddedSinceTheListWasReadShowAfterTheRun)
{
    openOn({"FIRST.TXT"});
    addFile("LATER.TXT");
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_EQ(listed(), (std::vector<std::string>{"first.txt", "LATER.TXT"}));
}

// The run on its worker tells the window of its progress at most once per percent; the gauge is
// drawn for the maximum, for what it is told, for the end and for the return.
TEST_F(Run, GaugeRedrawsAtMostOncePerPercentBesideTheMaximumAndTheReturn)
{
    for (int i = 0; i < 1000; ++i)
        addFile("F" + std::to_string(i) + ".TXT");
    open();
    std::vector<int> percents;
    const testsupport::PaintRecorder paints(
        *window->prg, [&] { percents.push_back(window->prg->PercentDone()); });
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    ASSERT_GE(percents.size(), 3u);
    EXPECT_LE(percents.size(), 1u + 100u + 1u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end() - 1));
    EXPECT_EQ(percents.end()[-2], 100);
    EXPECT_EQ(percents.back(), 0);
    EXPECT_EQ(window->prg->MaxValue(), 1000);
    EXPECT_EQ(window->prg->Progress(), 0);
}

TEST_F(Run, ViewerThatCannotStartEndsTheFirstRunBeforeAnyRenameAndFallsSilent)
{
    std::ofstream(root / "viewer.ini")
        << "[Viewer]\r\nExePath=" << (root / "no-such-viewer").string() << "\r\n";
    openOn({"ONE.TXT", "TWO.TXT"});
    window->Button1->click();
    EXPECT_EQ(errors,
              QStringList{"Lettrix! 2000: The Trace (32-bit) Viewer could not be started."});
    EXPECT_EQ(listed(), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_TRUE(fs::exists(folder / "ONE.TXT"));
    EXPECT_EQ(window->prg->MaxValue(), 2);
    EXPECT_EQ(window->prg->Progress(), 0);

    window->Button1->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

// The viewer answers two lines and leaves; the third line finds none and cannot start one, and
// ends the run before that file's rename. The trace error's box also names the file refused
// before.
TEST_F(Run, TheTraceErrorBoxNamesTheFilesThatKeptTheirNamesBefore)
{
    platform::setErrorBoxSink({});
    std::ofstream(root / "viewer.ini")
        << "[Viewer]\r\nExePath=" << (root / "no-such-viewer").string() << "\r\n";
    FakeViewer viewer((root / "runtime/trace-viewer/main.sock").string(),
                      FakeViewer::Behaviour::AnswersTwoThenLeaves);
    ASSERT_TRUE(viewer.listening());
    openOn({"A.TXT", "a.txt", "b.TXT", "C.TXT"});
    BoxReader box;
    window->Button1->click();
    EXPECT_EQ(viewer.recordsRead(), 2);
    ASSERT_EQ(box.texts, QStringList{"The Trace (32-bit) Viewer could not be started."});
    EXPECT_EQ(box.details[0], "1 file kept its name:\nA.TXT: a file named a.txt already exists\n");
    EXPECT_EQ(listed(), (std::vector<std::string>{"A.TXT", "a.txt", "b.TXT", "C.TXT"}));
    EXPECT_EQ(window->prg->Progress(), 0);
}

// A viewer is there but fails the run: it hangs, or it dies. The limit per line is shortened from
// its 10 s so that a hung viewer costs a moment only.
class RunWithFailingViewer : public Run {
protected:
    static constexpr std::chrono::milliseconds kLimit{200};
    // Room for the renames of a run of 20 files beside its one wait, with the sanitizers on a
    // loaded machine; a wait for every line would cost twice as much.
    static constexpr std::chrono::seconds kRunsOwnTime{2};
    void SetUp() override
    {
        Run::SetUp();
        traceLimit = kLimit;
        ASSERT_TRUE(sigpipeEndsTheProcess());
    }
    std::string mainSocket() const { return (root / "runtime/trace-viewer/main.sock").string(); }
    // A close while the first file is in hand: its line has reached the viewer, which keeps it
    // waiting for the answer.
    void closeOnceTheFirstLineIsRead(const FakeViewer& viewer)
    {
        auto* watch = new QTimer(window);
        QObject::connect(watch, &QTimer::timeout, window, [this, watch, &viewer] {
            if (viewer.recordsRead() == 0)
                return;
            watch->stop();
            window->close();
        });
        watch->start(1);
    }
};

TEST_F(RunWithFailingViewer, AViewerThatNeverAnswersCostsARunOneLimitAndIsTriedAgainByTheNext)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    std::vector<std::string> lowered;
    for (int i = 0; i < 20; ++i) {
        addFile("FILE" + std::to_string(i) + ".TXT");
        lowered.push_back("file" + std::to_string(i) + ".txt");
    }
    std::sort(lowered.begin(), lowered.end());
    open();
    // The second run has nothing to rename, but a line for every file all the same.
    for (int run = 1; run <= 2; ++run) {
        const auto start = std::chrono::steady_clock::now();
        window->Button1->click();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, kLimit);
        EXPECT_LT(took, kLimit + kRunsOwnTime);
        EXPECT_EQ(hung.recordsRead(), run);
    }
    EXPECT_EQ(listed(), lowered);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(TraceClient->sendEnabled());
}

TEST_F(RunWithFailingViewer, AnUndoTooCostsAViewerThatNeverAnswersOneLimit)
{
    std::vector<std::string> upper;
    for (int i = 0; i < 20; ++i) {
        upper.push_back("FILE" + std::to_string(i) + ".TXT");
        addFile(upper.back());
    }
    std::sort(upper.begin(), upper.end());
    open();
    window->Button1->click();
    ASSERT_TRUE(window->UndoLastRun1->isEnabled());
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    const auto start = std::chrono::steady_clock::now();
    window->UndoLastRun1->trigger();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, kLimit + kRunsOwnTime);
    EXPECT_EQ(hung.recordsRead(), 1);
    EXPECT_EQ(listed(), upper);
}

// With the full limit: the wait for a hung viewer keeps the window alive, and a close ends it.
// The second counts from the close to the end of the wait, which the viewer sees as the line's
// connection closing; the run's journal, rename and reload after it are not the wait's time.
TEST_F(RunWithFailingViewer, AClosedWindowEndsTheWaitForAHungViewerWithinASecond)
{
    traceLimit = trace::kViewerTimeout;
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "TWO.TXT"});
    constexpr std::chrono::milliseconds kCloseAfter{300};
    QTimer::singleShot(kCloseAfter, window, [this] { window->close(); });
    const auto closeDue = std::chrono::steady_clock::now() + kCloseAfter;
    window->Button1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung.lastHangUp() >= closeDue; }))
        << "no line's connection ended after the close";
    EXPECT_LT(hung.lastHangUp() - closeDue, std::chrono::seconds(1));
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.txt", "TWO.TXT"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }));
    EXPECT_TRUE(fs::exists(settingsFile));
}

// The close comes while the first file's line waits for the hung viewer.
TEST_F(RunWithFailingViewer, ClosingTheWindowMidRunStopsAfterTheFileInHandThenCloses)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "THREE.TXT", "TWO.TXT"});
    const auto contentsBefore = valuesOf(contentsOf(folder));
    closeOnceTheFirstLineIsRead(hung);
    window->Button1->click();

    EXPECT_EQ(hung.recordsRead(), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.txt", "THREE.TXT", "TWO.TXT"}));
    EXPECT_EQ(contentsOf(folder).size(), 3u);
    EXPECT_EQ(valuesOf(contentsOf(folder)), contentsBefore);
    EXPECT_EQ(window->prg->Progress(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }));
    EXPECT_TRUE(fs::exists(settingsFile));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The box of a run stopped by a close would hold the close up; a session's end waits for no one.
TEST_F(RunWithFailingViewer, ARunStoppedByACloseShowsNoBoxForTheFilesThatKeptTheirNames)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "TWO.TXT"});
    fs::remove(folder / "ONE.TXT");
    closeOnceTheFirstLineIsRead(hung);
    window->Button1->click();

    EXPECT_EQ(hung.recordsRead(), 1);
    EXPECT_EQ(listed(), std::vector<std::string>{"TWO.TXT"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(RunWithFailingViewer, TheRunsControlsTakeNoInputDuringARunAndKeepNoneForLater)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "TWO.TXT"});
    int ticks = 0;
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, [&] { ++ticks; });
    alive.start(10);
    QTimer::singleShot(0, window, [this] {
        QTest::mouseClick(window->upper, Qt::LeftButton);
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        QTest::keyClick(window->Button1, Qt::Key_Space);
        QTest::keyClick(window->flx, Qt::Key_Down);
        // As an assistive tool presses it: no input event at all.
        window->Button1->click();
    });
    window->Button1->click();
    QTest::qWait(100);

    EXPECT_GE(ticks, 2);
    // The first line waited the limit; the second was dropped at once.
    EXPECT_EQ(hung.recordsRead(), 1);
    EXPECT_TRUE(window->lower->isChecked());
    EXPECT_FALSE(window->upper->isChecked());
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_TRUE(window->isVisible());
}

// The controls that would change the run are drawn disabled while it goes, and say so to
// assistive tools; Enter on the focused button starts the run, and the focus is back there after.
TEST_F(RunWithFailingViewer, TheRunsControlsAreDisabledDuringARunAndEnterStartsIt)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "TWO.TXT"});
    QWidget* const controls[] = {window->Button1, window->upper, window->lower, window->dlx,
                                 window->flx};
    std::vector<std::pair<bool, bool>> during; // enabled, and enabled as assistive tools see it
    QTimer::singleShot(0, window, [&] {
        for (QWidget* control : controls)
            during.emplace_back(control->isEnabled(),
                                !QAccessible::queryAccessibleInterface(control)->state().disabled);
    });
    window->Button1->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        during.clear();
        QTest::keyClick(window->Button1, key);
        EXPECT_EQ(during, std::vector(5, std::pair{false, false}));
        EXPECT_EQ(QApplication::focusWidget(), window->Button1);
        for (QWidget* control : controls)
            EXPECT_TRUE(control->isEnabled());
        window->upper->setCheckedState(true);
        QTimer::singleShot(0, window, [&] {
            for (QWidget* control : controls)
                during.emplace_back(
                    control->isEnabled(),
                    !QAccessible::queryAccessibleInterface(control)->state().disabled);
        });
    }
    // Both runs went: the first to lowercase, the second back to UPPERCASE.
    EXPECT_EQ(listed(), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
}

// What a click does, for assistive tools: with the count, the folder and the case.
TEST_F(Run, TheButtonsDescriptionSaysWhatAClickDoes)
{
    openOn({"ONE.TXT", "TWO.TXT"});
    const auto described = [this] {
        return window->Button1->accessibleDescription().toStdString();
    };
    EXPECT_EQ(described(), "Renames the 2 files of " + folder.string() + " to lowercase");
    window->upper->setCheckedState(true);
    EXPECT_EQ(described(), "Renames the 2 files of " + folder.string() + " to UPPERCASE");
    addFile("THREE.TXT");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return described() == "Renames the 3 files of " + folder.string() + " to UPPERCASE";
    }));
}

// The viewer reads each line and never answers: each file waits its limit before its rename,
// time enough to take a later file away.
TEST_F(RunWithFailingViewer, AFileRemovedMidRunIsNamedInTheBox)
{
    FakeViewer hung(mainSocket(), FakeViewer::Behaviour::ReadsNeverAnswers);
    ASSERT_TRUE(hung.listening());
    openOn({"ONE.TXT", "THREE.TXT", "TWO.TXT"});
    std::thread remover([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (hung.recordsRead() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fs::remove(folder / "TWO.TXT");
    });
    window->Button1->click();
    remover.join();
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.txt", "three.txt"}));
    EXPECT_EQ(errors,
              QStringList{"Lettrix! 2000: 1 file kept its name:\nTWO.TXT: the file is gone."});
}

TEST_F(RunWithFailingViewer, ViewerKilledMidRunLosesTheLinesAfterItOnly)
{
    constexpr int kFiles = 1000;
    constexpr std::size_t kLinesBeforeKill = 20;
    ViewerProcess viewer({"--print"}, mainSocket());
    ASSERT_TRUE(viewer.started()) << viewer.errorOutput();
    std::vector<std::string> expectedLines;
    std::vector<std::string> renamed;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name =
            "F" + std::string(3 - std::to_string(i).size(), '0') + std::to_string(i) + ".TXT";
        addFile(name);
        expectedLines.push_back(folder.string() + "/" + name);
        renamed.push_back(conversion::lowerCaseName(name));
    }
    open();
    // The viewer prints a line before it answers it, so it dies with the run still going.
    std::vector<std::string> received;
    std::thread killer([&] {
        while (received.size() < kLinesBeforeKill) {
            const auto line = viewer.nextLine();
            if (!line)
                break;
            received.push_back(parsePrinted(*line) ? parsePrinted(*line)->text : *line);
        }
        viewer.signal(SIGKILL);
    });
    window->Button1->click();
    killer.join();
    EXPECT_EQ(viewer.waitForExit(std::chrono::seconds(5)), 128 + SIGKILL);
    while (const auto line = viewer.nextLine(std::chrono::milliseconds(0)))
        received.push_back(parsePrinted(*line) ? parsePrinted(*line)->text : *line);

    ASSERT_GE(received.size(), kLinesBeforeKill);
    EXPECT_LT(received.size(), expectedLines.size()) << "the viewer outlived the run";
    EXPECT_EQ(received,
              std::vector(expectedLines.begin(),
                          expectedLines.begin() + static_cast<std::ptrdiff_t>(received.size())));
    EXPECT_EQ(listed(), renamed);
    EXPECT_EQ(contentsOf(folder).size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(TraceClient->sendEnabled());
}

} // namespace
