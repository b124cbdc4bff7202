#include "conversion/ConversionRun.h"
#include "conversion/FolderPlace.h"
#include "conversion/JournalLock.h"
#include "conversion/UndoRun.h"
#include "platform/system/Exception.h"
#include "platform/system/OpenFolder.h"
#include "tests/support/Folder.h"
#include "tests/support/JournalOfBefore.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

ino_t inodeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}
using conversion::RunHooks;
using Names = std::vector<std::string>;

// A folder of files whose content is their first name, its journal beside it.
class Undo : public testing::Test {
protected:
    void add(const Names& names) const { testsupport::writeFilesHoldingTheirNames(folder, names); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    Names onDisk() const { return testsupport::namesIn(folder); }

    // With each name's inode number as the folder's listing gives it, as the window and a
    // terminal run it, or without, where the run looks at each file.
    void run(const Names& listed, bool lowerCase, const RunHooks& hooks = {})
    {
        const conversion::RunFolder opened{folder, platform::openFolder(folder)};
        std::vector<std::uint64_t> inodes;
        for (const std::string& name : listed)
            inodes.push_back(inodeOf(path(name)));
        conversion::ConversionRun(opened, listed, lowerCase, journal,
                                  fromListing ? inodes : std::vector<std::uint64_t>{})
            .run(hooks);
    }
    conversion::RunFailures undo(const std::optional<std::string>& folderNow = {})
    {
        conversion::UndoRun undo(journal, folderNow);
        undo.run({});
        return undo.failures();
    }
    std::string undoRefusal(const std::optional<std::string>& folderNow = {})
    {
        try {
            undo(folderNow);
        } catch (const platform::Exception& refusal) {
            return refusal.message().toStdString();
        }
        return "no refusal";
    }

    bool fromListing = true;
    testsupport::TemporaryFolder scratch;
    const std::string folder = scratch.path() + "/Work Folder";
    const std::string journal = scratch.path() + "/state/lettrix2000/test.undo";
    void SetUp() override { fs::create_directory(folder); }
};

// A run of the version before is taken back after an update: its journal knew the files by
// their names alone, and so the undo tells them, still replacing none.
TEST_F(Undo, TakesBackARunThatTheVersionBeforeJournaled)
{
    add({"a.txt", "b.txt", "C.TXT"});
    const auto opened = platform::openFolder(folder);
    ASSERT_TRUE(opened);
    conversion::Journal before;
    before.folder = *conversion::journalFolderOf(folder, opened.value());
    before.entries = {{"A.TXT", "a.txt", {}, {}}, {"B.TXT", "b.txt", {}, {}}};
    add({"B.TXT"}); // taken since: b.txt keeps its name
    fs::create_directories(fs::path(journal).parent_path());
    std::ofstream(journal, std::ios::binary) << testsupport::journalOfBefore(before);
    const conversion::RunFailures failures = undo();
    ASSERT_EQ(failures.kept().size(), 1u);
    EXPECT_EQ(failures.kept()[0].name, "b.txt");
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "B.TXT", "C.TXT", "b.txt"}));
}

// Blanks, no UTF-8, the longest name there can be, a line break: all back byte for byte, and
// the journal gone once they are.
TEST_F(Undo, TakesTheRunBackByteForByteAndRemovesTheJournal)
{
    const Names names = {"Caf\xe9 \xff.TXT", "Long_0001_" + std::string(241, 'X') + ".JPG",
                         "My Notes.TXT", "Two\nLines.Doc", "already lower"};
    add(names);
    const auto contentsBefore = testsupport::contentsBelow(folder);
    run(names, true);
    EXPECT_EQ(onDisk(), (Names{"already lower", "caf\xe9 \xff.txt",
                               "long_0001_" + std::string(241, 'x') + ".jpg", "my notes.txt",
                               "two\nlines.doc"}));
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_TRUE(undo().empty());
    Names sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(onDisk(), sorted);
    EXPECT_EQ(testsupport::contentsBelow(folder), contentsBefore);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(undoRefusal(), "There is no run to take back.");
}

TEST_F(Undo, ARunWithNothingToRenameKeepsTheLastJournal)
{
    add({"ONE.TXT"});
    run({"ONE.TXT"}, true);
    const std::string before = testsupport::readFile(journal);
    run({"one.txt"}, true);
    EXPECT_EQ(testsupport::readFile(journal), before);
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(onDisk(), Names{"ONE.TXT"});
}

// Stopped after the first file, as a close stops it: the files it did not reach are passed
// over, the one it renamed comes back.
TEST_F(Undo, PassesOverTheFilesAStoppedRunDidNotReach)
{
    const Names names = {"A.TXT", "B.TXT", "C.TXT"};
    add(names);
    RunHooks stopAfterOne;
    int files = 0;
    stopAfterOne.shouldStop = [&] { return files++ == 1; };
    run(names, true, stopAfterOne);
    EXPECT_EQ(onDisk(), (Names{"B.TXT", "C.TXT", "a.txt"}));
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(onDisk(), names);
}

// Nothing is replaced: a file put under an old name since stays, and the one that would have
// taken it keeps its new name; a file renamed or removed since is named too.
TEST_F(Undo, ReplacesNothingAndNamesTheFilesItLeft)
{
    add({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
    run({"A.TXT", "B.TXT", "C.TXT", "D.TXT"}, true);
    testsupport::writeFile(path("A.TXT"), "a new file");
    fs::rename(path("b.txt"), path("b2.txt"));
    fs::remove(path("c.txt"));
    const conversion::RunFailures failures = undo();
    EXPECT_EQ(failures.details(), "3 files kept their names:\n"
                                  "a.txt: a file named A.TXT already exists\n"
                                  "b.txt: the file is gone\n"
                                  "c.txt: the file is gone\n");
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "D.TXT", "a.txt", "b2.txt"}));
    EXPECT_EQ(testsupport::readFile(path("A.TXT")), "a new file");
    EXPECT_FALSE(fs::exists(journal));
}

// Refused whole, with nothing renamed and the journal left as it is: damaged, cut short, or
// its folder now another folder at the same path.
TEST_F(Undo, RefusesADamagedJournalAndAFolderThatIsNowAnother)
{
    add({"A.TXT"});
    run({"A.TXT"}, true);
    const std::string text = testsupport::readFile(journal);
    const std::string damaged = "The last run cannot be taken back: its journal " + journal +
                                " is damaged. Nothing was renamed.";
    for (const std::string& bad : {text.substr(0, text.find("pending")),
                                   std::string(text).replace(text.find("A.TXT"), 1, "B")}) {
        fs::remove(journal);
        testsupport::writeFile(journal, bad);
        EXPECT_EQ(undoRefusal(), damaged);
        EXPECT_EQ(testsupport::readFile(journal), bad);
    }
    fs::remove(journal);
    testsupport::writeFile(journal, text);
    fs::rename(folder, scratch.path() + "/Moved");
    fs::create_directory(folder);
    testsupport::writeFile(path("a.txt"), "another file");
    EXPECT_EQ(undoRefusal(), "The last run cannot be taken back: " + folder +
                                 " is now another folder. Nothing was renamed.");
    EXPECT_EQ(onDisk(), Names{"a.txt"});
    EXPECT_EQ(testsupport::readFile(journal), text);
}

// A rename that failed is never undone: the user's own a.txt kept A.TXT from its new name. With
// the run's end written, and with the run killed before its end, the undo leaves a.txt alone,
// also once the user has removed A.TXT, and says nothing of it.
TEST_F(Undo, NeverUndoesARenameThatFailed)
{
    for (const bool killed : {false, true}) {
        for (const bool duplicateRemoved : {false, true}) {
            SCOPED_TRACE(std::string(killed ? "killed" : "ended") +
                         (duplicateRemoved ? ", A.TXT removed" : ""));
            fs::remove_all(folder);
            fs::create_directory(folder);
            testsupport::writeFile(path("a.txt"), "the user's own");
            add({"A.TXT", "B.TXT", "C.TXT"});
            const Names listed = {"A.TXT", "B.TXT", "a.txt", "C.TXT"};
            if (killed) {
                RunHooks dieAtTheLast;
                dieAtTheLast.beforeFile = [&](const std::string& file) {
                    if (file == path("C.TXT"))
                        _exit(3);
                };
                EXPECT_EXIT(run(listed, true, dieAtTheLast), testing::ExitedWithCode(3), "");
            } else {
                run(listed, true);
            }
            if (duplicateRemoved)
                fs::remove(path("A.TXT"));
            const conversion::RunFailures failures = undo();
            EXPECT_TRUE(failures.empty()) << failures.details().toStdString();
            EXPECT_EQ(testsupport::readFile(path("a.txt")), "the user's own");
            EXPECT_EQ(onDisk(), duplicateRemoved ? (Names{"B.TXT", "C.TXT", "a.txt"})
                                                 : (Names{"A.TXT", "B.TXT", "C.TXT", "a.txt"}));
        }
    }
}

// The run made photo.jpg from Photo.JPG; the user removed it and saved another photo.jpg, of the
// same size, which got the freed inode number at once. It is not the run's file: it keeps its
// name, told by its birth time, which the run recorded where it looked at the file and which is
// after the run's start where it took the number from the listing.
TEST_F(Undo, LeavesAFileThatTookTheConvertedNameSinceTheRun)
{
    int checked = 0;
    for (const bool listing : {true, false}) {
        SCOPED_TRACE(listing ? "numbers from the listing" : "files looked at");
        fs::remove_all(folder);
        fs::create_directory(folder);
        fromListing = listing;
        add({"Photo.JPG", "Other.JPG"});
        run({"Other.JPG", "Photo.JPG"}, true);
        const ino_t runs = inodeOf(path("photo.jpg"));
        fs::remove(path("photo.jpg"));
        // ext4 hands the freed number to the next new file; a few tries make sure it did.
        for (int attempt = 0; attempt < 50 && inodeOf(path("photo.jpg")) != runs; ++attempt) {
            fs::remove(path("photo.jpg"));
            testsupport::writeFile(path("photo.jpg"), "Photo.JPG");
        }
        if (inodeOf(path("photo.jpg")) != runs)
            continue;
        ++checked;
        EXPECT_EQ(undo().details(), "1 file kept its name:\nphoto.jpg: replaced since the run\n");
        EXPECT_EQ(onDisk(), (Names{"Other.JPG", "photo.jpg"}));
    }
    if (checked == 0)
        GTEST_SKIP() << "this volume does not hand a freed inode number to the next file";
}

// A second copy of the program, or a run from a terminal, while a run or undo holds the lock:
// it renames nothing and says so.
TEST_F(Undo, ARunOrUndoWhileAnotherIsGoingRenamesNothing)
{
    add({"A.TXT", "B.TXT"});
    run({"A.TXT"}, true);
    const std::string journalBefore = testsupport::readFile(journal);
    std::string second;
    RunHooks secondCopy;
    secondCopy.beforeFile = [&](const std::string&) {
        try {
            run({"B.TXT"}, true);
        } catch (const platform::Exception& refusal) {
            second = refusal.message().toStdString();
        }
        second += " / " + undoRefusal();
    };
    run({"a.txt", "B.TXT"}, false, secondCopy);
    EXPECT_EQ(second, "The run renamed nothing: another run is going. / The last run cannot be "
                      "taken back now: another run is going. Nothing was renamed.");
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "B.TXT"}));
    EXPECT_NE(testsupport::readFile(journal), journalBefore);
    const conversion::JournalLock held(journal);
    EXPECT_FALSE(held.heldElsewhere()) << "the lock outlived the run";
}

// The shown folder was renamed (the tree followed it): undo works where it is now; without it,
// the box calls the folder a folder.
TEST_F(Undo, FindsAMovedFolderByItsIdentity)
{
    add({"A.TXT"});
    run({"A.TXT"}, true);
    const std::string renamed = scratch.path() + "/Renamed";
    fs::rename(folder, renamed);
    EXPECT_EQ(undoRefusal(), "The last run cannot be taken back: its folder " + folder +
                                 " cannot be opened: the folder is gone. Nothing was renamed.");
    fs::create_directory(renamed + "/Other");
    EXPECT_EQ(undoRefusal(renamed + "/Other"),
              "The last run cannot be taken back: its folder " + folder +
                  " cannot be opened: the folder is gone. Nothing was renamed.");
    EXPECT_TRUE(undo(renamed).empty());
    EXPECT_EQ(testsupport::namesIn(renamed), (Names{"A.TXT", "Other"}));
    EXPECT_FALSE(fs::exists(journal));
}

// Only the program's own regular file is a journal: a link, a folder or a FIFO at its place is
// refused before the first rename, and nothing is written through it or removed behind it.
TEST_F(Undo, RefusesAJournalPlaceThatIsNotARegularFile)
{
    add({"A.TXT"});
    run({"A.TXT"}, true);
    const std::string lastJournal = testsupport::readFile(journal);
    const std::string target = scratch.path() + "/elsewhere.txt";
    testsupport::writeFile(target, "someone's file");
    struct Place {
        std::function<void()> make;
        std::string reason;
    };
    const Place places[] = {
        {[&] { fs::create_symlink(target, journal); },
         "it is a symbolic link, not a file of the program's own"},
        {[&] { fs::create_directory(journal); }, "it is a folder, not a file of the program's own"},
        {[&] { ::mkfifo(journal.c_str(), 0600); }, "it is not a regular file"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.reason);
        fs::remove_all(journal);
        place.make();
        std::string refusal;
        try {
            run({"a.txt"}, false);
        } catch (const platform::Exception& error) {
            refusal = error.message().toStdString();
        }
        EXPECT_EQ(refusal, "The run renamed nothing: its undo journal could not be written to " +
                               journal + ": " + place.reason);
        EXPECT_EQ(undoRefusal(), "The last run cannot be taken back: its journal " + journal +
                                     " cannot be read: " + place.reason + ". Nothing was renamed.");
        EXPECT_EQ(onDisk(), Names{"a.txt"});
        EXPECT_EQ(testsupport::readFile(target), "someone's file");
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(journal)));
    }
    EXPECT_NE(lastJournal, "");
}

} // namespace
